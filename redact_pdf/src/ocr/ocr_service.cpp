#include "ocr_service.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "redact_pdf/errors.h"

namespace redact {

struct OcrService::Job {
  const GreyImage* image;
  size_t model = 0;
  std::vector<OcrWord> words;
  std::exception_ptr failure;
  bool done = false;
};

namespace {

// Readings kept for images that may come again; beyond this many a file's later images are read
// as they come.
constexpr size_t kMostKept = 200000;

// An engine holds its models and works in a few hundred megabytes: never more than the cores.
int engines_for(int threads) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(threads, 1, cores > 0 ? cores : 1);
}

}  // namespace

OcrService::OcrService(std::string data_folder, std::vector<std::string> models, int threads,
                       int dpi, std::vector<size_t> model_of_term)
    : data_folder_(std::move(data_folder)),
      models_(std::move(models)),
      model_of_term_(std::move(model_of_term)),
      dpi_(dpi),
      threads_(engines_for(threads)) {}

OcrService::~OcrService() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void OcrService::start_readers() {
  if (!readers_.empty() || start_failure_) return;
  try {
    for (int t = 0; t < threads_; ++t) {
      auto& own = readers_.emplace_back();
      for (const std::string& model : models_)
        own.push_back(std::make_unique<TesseractReader>(data_folder_, model));
    }
  } catch (...) {
    readers_.clear();
    start_failure_ = std::current_exception();
    return;
  }
  if (threads_ > 1)
    for (int t = 0; t < threads_; ++t)
      workers_.emplace_back([this, &readers = readers_[t]] { work(readers); });
}

OcrService::ImageKey OcrService::key_of(const GreyImage& image, size_t model) {
  // FNV-1a and a multiply-rotate hash side by side: 128 bits, so that two different images
  // never pass for one.
  uint64_t a = 14695981039346656037ull, b = 0x9E3779B97F4A7C15ull;
  for (const unsigned char v : image.pixels) {
    a = (a ^ v) * 1099511628211ull;
    b = ((b ^ v) * 0xBF58476D1CE4E5B9ull);
    b ^= b >> 29;
  }
  return {model, image.width, image.height, a, b};
}

std::vector<std::vector<OcrWord>> OcrService::read(const std::vector<const GreyImage*>& images,
                                                   size_t model) {
  if (model >= models_.size()) throw OcrError("no such reading model");
  std::vector<Job> jobs(images.size());
  std::vector<ImageKey> keys;
  for (size_t i = 0; i < images.size(); ++i) {
    jobs[i].image = images[i], jobs[i].model = model;
    keys.push_back(key_of(*images[i], model));
  }
  std::unique_lock<std::mutex> lock(mutex_);
  start_readers();
  if (start_failure_) std::rethrow_exception(start_failure_);
  std::vector<Job*> unread;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const auto before = read_before_.find(keys[i]);
    if (before == read_before_.end()) {
      unread.push_back(&jobs[i]);
      continue;
    }
    jobs[i].words = before->second;
    jobs[i].done = true;
  }
  images_read_ += unread.size();
  if (threads_ == 1) {
    // One caller at a time here: the file's pages are then read one after the other.
    for (Job* job : unread) job->words = readers_[0][model]->read(*job->image, dpi_);
  } else {
    for (Job* job : unread) queue_.push_back(job);
    wake_.notify_all();
    wake_.wait(lock, [&] {
      for (const Job& job : jobs)
        if (!job.done) return false;
      return true;
    });
  }
  std::vector<std::vector<OcrWord>> words;
  words.reserve(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    if (job.failure) std::rethrow_exception(job.failure);
    if (read_before_.size() < kMostKept) read_before_.try_emplace(keys[i], job.words);
    words.push_back(std::move(job.words));
  }
  return words;
}

size_t OcrService::images_read() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return images_read_;
}

std::vector<std::string> OcrService::diagnostics() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> all;
  for (const auto& models : readers_)
    for (const auto& reader : models)
      for (std::string& message : reader->messages())
        if (std::find(all.begin(), all.end(), message) == all.end())
          all.push_back(std::move(message));
  return all;
}

std::optional<bool> OcrService::font_verdict(const std::string& key) {
  const std::lock_guard<std::mutex> lock(verdicts_mutex_);
  const auto it = font_verdicts_.find(key);
  if (it == font_verdicts_.end()) return std::nullopt;
  return it->second;
}

void OcrService::keep_font_verdict(const std::string& key, bool truthful) {
  const std::lock_guard<std::mutex> lock(verdicts_mutex_);
  font_verdicts_[key] = truthful;
}

void OcrService::work(std::vector<std::unique_ptr<TesseractReader>>& readers) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left
    Job* job = queue_.front();
    queue_.pop_front();
    lock.unlock();
    try {
      job->words = readers[job->model]->read(*job->image, dpi_);
    } catch (...) {
      job->failure = std::current_exception();
    }
    lock.lock();
    job->done = true;
    wake_.notify_all();
  }
}

}  // namespace redact

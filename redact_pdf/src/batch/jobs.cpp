#include "redact_pdf/parallel_runner.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/paths.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/thread_budget.h"
#include "redact_pdf/worker_process.h"

namespace redact {

namespace {

// One spelling for every name of a file, so that "a.pdf" and "./a.pdf" meet.
std::string file_key(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path p = fs::weakly_canonical(fs::absolute(platform::native_path(path), error), error);
  if (error) p = fs::absolute(platform::native_path(path), error).lexically_normal();
  return platform::utf8_path(p);
}

// The steps of the file at `index`, for the run's progress; nothing without one.
ProgressReport steps_of(const FileProgress& progress, size_t index) {
  if (!progress) return {};
  return [&progress, index](int done, int total) { progress(index, done, total); };
}

// The options of the file at `index`: its own copy path where the run names one.
JobOptions options_of(const JobOptions& options, const std::vector<std::string>& outputs,
                      size_t index) {
  JobOptions own = options;
  if (index < outputs.size()) own.output = outputs[index];
  return own;
}

std::optional<Result> redact_if_present(const std::string& src, JobOptions options, int threads,
                                        const std::vector<std::string>& terms,
                                        const WorkerProgram& worker, const ProgressReport& steps) {
  if (!platform::entry_exists(src)) return std::nullopt;
  options.threads = threads;
  return redact_file_in_worker(src, options, terms, worker, steps);
}

void redact_one_by_one(const std::vector<std::string>& files, const JobOptions& options,
                       const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs,
                       const FileReport& report, const FileProgress& progress,
                       const std::vector<std::string>& outputs, const FileFinished& finished) {
  for (size_t i = 0; i < files.size(); ++i) {
    const int threads = threads_for_file(jobs, files.size() - i);
    const std::optional<Result> result = redact_if_present(
        files[i], options_of(options, outputs, i), threads, terms, worker, steps_of(progress, i));
    if (finished) finished(i, result);
    report(files[i], result);
  }
}

struct Slot {
  enum State { Waiting, Running, Done };
  State state = Waiting;
  std::string src_key, dst_key;
  std::optional<Result> result;
  std::exception_ptr error;

  bool meets(const Slot& other) const {
    return src_key == other.src_key || src_key == other.dst_key || dst_key == other.src_key ||
           dst_key == other.dst_key;
  }
};

class Runner {
 public:
  Runner(const std::vector<std::string>& files, const JobOptions& options,
         const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs,
         const FileProgress& progress, const std::vector<std::string>& outputs,
         const FileFinished& finished)
      : files_(files),
        options_(options),
        outputs_(outputs),
        terms_(terms),
        worker_(worker),
        jobs_(jobs),
        finished_(finished),
        slots_(files.size()) {
    // The caller hears of the files one step at a time, whichever thread runs them.
    if (progress)
      progress_ = [this, &progress](size_t index, int done, int total) {
        std::lock_guard lock(progress_mutex_);
        progress(index, done, total);
      };
    for (size_t i = 0; i < files.size(); ++i) {
      slots_[i].src_key = file_key(files[i]);
      slots_[i].dst_key = file_key(copy_path(files[i], options_of(options, outputs, i)));
    }
  }

  // Runs the files on the workers and reports them in order; rethrows the first failure.
  void run(size_t workers, const FileReport& report) {
    std::vector<std::thread> threads;
    // Joins on every way out, also when a report throws, so no worker outlives the run.
    struct Joiner {
      Runner& runner;
      std::vector<std::thread>& threads;
      ~Joiner() {
        runner.stop();
        for (auto& t : threads) t.join();
      }
    } joiner{*this, threads};
    for (size_t w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });

    for (size_t i = 0; i < files_.size(); ++i) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return slots_[i].state == Slot::Done; });
      if (slots_[i].error) {
        const std::exception_ptr error = slots_[i].error;
        lock.unlock();
        stop();
        for (auto& t : threads) t.join();
        threads.clear();
        std::rethrow_exception(error);
      }
      std::optional<Result> result = std::move(slots_[i].result);
      lock.unlock();
      report(files_[i], result);
    }
  }

 private:
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  // The first waiting file that no earlier unfinished file meets; none past a failure.
  std::optional<size_t> next_ready() const {
    for (size_t i = 0; i < slots_.size() && i < first_failure_; ++i) {
      if (slots_[i].state != Slot::Waiting) continue;
      const bool blocked = std::any_of(slots_.begin(), slots_.begin() + i, [&](const Slot& s) {
        return s.state != Slot::Done && s.meets(slots_[i]);
      });
      if (!blocked) return i;
    }
    return std::nullopt;
  }

  bool work_left() const {
    for (size_t i = 0; i < slots_.size() && i < first_failure_; ++i)
      if (slots_[i].state == Slot::Waiting) return true;
    return false;
  }

  // The files running and those that will still start.
  size_t files_left() const {
    size_t left = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].state == Slot::Running ||
          (slots_[i].state == Slot::Waiting && i < first_failure_))
        ++left;
    return left;
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_ || !work_left()) return;
      const std::optional<size_t> next = next_ready();
      if (!next) {
        changed_.wait(lock);
        continue;
      }
      const size_t i = *next;
      slots_[i].state = Slot::Running;
      const int threads = threads_for_file(jobs_, files_left());
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr error;
      try {
        result = redact_if_present(files_[i], options_of(options_, outputs_, i), threads, terms_,
                                   worker_, steps_of(progress_, i));
        if (finished_) {
          std::lock_guard finishing(finished_mutex_);
          finished_(i, result);
        }
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      slots_[i].result = std::move(result);
      slots_[i].error = error;
      slots_[i].state = Slot::Done;
      if (error) first_failure_ = std::min(first_failure_, i);
      changed_.notify_all();
    }
  }

  const std::vector<std::string>& files_;
  const JobOptions& options_;
  const std::vector<std::string>& outputs_;
  const std::vector<std::string>& terms_;
  const WorkerProgram& worker_;
  const int jobs_;
  const FileFinished& finished_;
  std::mutex finished_mutex_;
  FileProgress progress_;
  std::mutex progress_mutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t first_failure_ = static_cast<size_t>(-1);
  bool stopped_ = false;
};

}  // namespace

void redact_files(const std::vector<std::string>& files, const JobOptions& options,
                  const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs,
                  const FileReport& report, const FileProgress& progress,
                  const std::vector<std::string>& outputs, const FileFinished& finished) {
  const size_t workers = std::min(files.size(), static_cast<size_t>(std::max(jobs, 1)));
  if (workers <= 1) {
    redact_one_by_one(files, options, terms, worker, jobs, report, progress, outputs, finished);
    return;
  }
  Runner(files, options, terms, worker, jobs, progress, outputs, finished).run(workers, report);
}

}  // namespace redact

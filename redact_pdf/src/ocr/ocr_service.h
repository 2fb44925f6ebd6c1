#pragma once
// The reading of images for one file, on the file's budget of threads: every page and every part
// of a page waits in one queue, so that a file of few pages still keeps all its threads busy.
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "grey_image.h"
#include "tesseract_reader.h"

namespace redact {

class OcrService {
 public:
  // With one thread everything is read on the calling thread. Each model is a list of
  // languages as the reader takes them ("eng", "eng+rus"); every term is read with model 0.
  OcrService(std::string data_folder, std::vector<std::string> models, int threads, int dpi,
             std::vector<size_t> model_of_term = {});
  OcrService(std::string data_folder, std::string languages, int threads, int dpi)
      : OcrService(std::move(data_folder), std::vector<std::string>{std::move(languages)}, threads,
                   dpi) {}
  ~OcrService();
  OcrService(const OcrService&) = delete;
  OcrService& operator=(const OcrService&) = delete;

  // The words of each image as `model` reads them, in the order of the images. May be called
  // from several threads at once; throws what the reading threw (OcrError). Tesseract reads the
  // same pixels the same way: an image read before for this file (the copy's render of a region
  // its marks left as the source's) is not read again.
  std::vector<std::vector<OcrWord>> read(const std::vector<const GreyImage*>& images,
                                         size_t model = 0);

  // How many images Tesseract has read for the service: those read before are not counted again.
  size_t images_read();

  int dpi() const { return dpi_; }
  size_t models() const { return models_.size(); }
  const std::string& model(size_t index) const { return models_.at(index); }
  // For each term of the file, the model it is read with; models() for a term none can read.
  const std::vector<size_t>& model_of_term() const { return model_of_term_; }

  // What the text reader's libraries said while they started and read, each message once.
  std::vector<std::string> diagnostics();

  // Whether a font told the truth when its glyphs were read (font_truth.h), by the font and the
  // glyphs it showed; nothing when not read yet. Safe from several threads.
  std::optional<bool> font_verdict(const std::string& key);
  void keep_font_verdict(const std::string& key, bool truthful);

 private:
  struct Job;
  void work(std::vector<std::unique_ptr<TesseractReader>>& readers);
  void start_readers();

  const std::string data_folder_;
  const std::vector<std::string> models_;
  const std::vector<size_t> model_of_term_;
  const int dpi_;
  const int threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  // One engine per thread, all started at the first read before any of them reads: starting an
  // engine writes the library's global parameters, which another engine's reading uses.
  std::vector<std::vector<std::unique_ptr<TesseractReader>>> readers_;  // [thread][model]
  std::exception_ptr start_failure_;
  std::vector<std::thread> workers_;  // with more than one thread
  // What each image read so far gave, by its model, size and two hashes of its pixels.
  struct ImageKey {
    size_t model;
    int width, height;
    uint64_t hash_a, hash_b;
    auto operator<=>(const ImageKey&) const = default;
  };
  static ImageKey key_of(const GreyImage& image, size_t model);
  std::map<ImageKey, std::vector<OcrWord>> read_before_;  // under mutex_
  size_t images_read_ = 0;                                // under mutex_
  std::mutex verdicts_mutex_;
  std::map<std::string, bool> font_verdicts_;
};

}  // namespace redact

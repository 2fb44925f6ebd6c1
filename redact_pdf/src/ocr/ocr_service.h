#pragma once
// The reading of images for one file, on the file's budget of threads: every page and every part
// of a page waits in one queue, so that a file of few pages still keeps all its threads busy.
#include <condition_variable>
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
  // With one thread everything is read on the calling thread.
  OcrService(std::string data_folder, std::string languages, int threads, int dpi);
  ~OcrService();
  OcrService(const OcrService&) = delete;
  OcrService& operator=(const OcrService&) = delete;

  // The words of each image, in the order of the images. May be called from several threads at
  // once; throws what the reading threw (OcrError).
  std::vector<std::vector<OcrWord>> read(const std::vector<const GreyImage*>& images);

  int dpi() const { return dpi_; }

  // What the text reader's libraries said while they started and read, each message once.
  std::vector<std::string> diagnostics();

  // Whether a font told the truth when its glyphs were read (font_truth.h), by the font and the
  // glyphs it showed; nothing when not read yet. Safe from several threads.
  std::optional<bool> font_verdict(const std::string& key);
  void keep_font_verdict(const std::string& key, bool truthful);

 private:
  struct Job;
  void work(TesseractReader& reader);
  void start_readers();

  const std::string data_folder_, languages_;
  const int dpi_;
  const int threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  // One engine per thread, all started at the first read before any of them reads: starting an
  // engine writes the library's global parameters, which another engine's reading uses.
  std::vector<std::unique_ptr<TesseractReader>> readers_;
  std::exception_ptr start_failure_;
  std::vector<std::thread> workers_;  // with more than one thread
  std::mutex verdicts_mutex_;
  std::map<std::string, bool> font_verdicts_;
};

}  // namespace redact

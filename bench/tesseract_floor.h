#pragma once
// Tesseract alone, through its own C++ interface, set up as the engine sets up its reader (LSTM
// only, automatic page segmentation, the languages of the terms): the least any reader of these
// images pays.
#include <memory>
#include <string>

#include "grey_image.h"

namespace tesseract {
class TessBaseAPI;
}

namespace bench {

class TesseractFloor {
 public:
  // languages as Tesseract takes them ("eng+rus"), data from where the engine finds it.
  explicit TesseractFloor(const std::string& languages);
  ~TesseractFloor();
  TesseractFloor(const TesseractFloor&) = delete;
  TesseractFloor& operator=(const TesseractFloor&) = delete;

  // What starting the engine with its models took.
  double start_seconds() const { return start_seconds_; }

  // Seconds to recognise the image and take out each word's text and box; counts the words.
  double seconds_to_read(const redact::GreyImage& image, int dpi);
  long words_read() const { return words_; }

 private:
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  double start_seconds_ = 0;
  long words_ = 0;
};

}  // namespace bench

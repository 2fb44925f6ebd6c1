#pragma once
// One Tesseract engine: the words of a grey image with their boxes. Not shared between threads;
// a thread that reads keeps its own.
#include <memory>
#include <string>
#include <vector>

#include "grey_image.h"
#include "library_messages.h"

namespace tesseract {
class TessBaseAPI;
}

namespace redact {

struct OcrWord {
  std::string text;    // UTF-8, as read
  int x0, y0, x1, y1;  // pixels of the image read, x1 and y1 past the word
  int line;            // words read on one line share it, in reading order
  bool vertical;       // stands on end in the image: read from bottom to top
  float confidence;    // 0..100
};

class TesseractReader {
 public:
  // Throws OcrError when the engine cannot start with those models.
  TesseractReader(const std::string& data_folder, const std::string& languages);
  ~TesseractReader();
  TesseractReader(const TesseractReader&) = delete;
  TesseractReader& operator=(const TesseractReader&) = delete;

  std::vector<OcrWord> read(const GreyImage& image, int dpi);

  // What the libraries said while this engine started and read.
  std::vector<std::string> messages() const { return messages_.messages(); }

 private:
  LibraryMessages messages_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace redact

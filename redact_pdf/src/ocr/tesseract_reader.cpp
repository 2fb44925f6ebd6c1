#include "tesseract_reader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <mutex>

#include "redact_pdf/errors.h"

namespace redact {

namespace {

// Starting and ending an engine write the library's global parameters: one at a time.
std::mutex& engine_lifetime_lock() {
  static std::mutex lock;
  return lock;
}

struct TextDeleter {
  void operator()(char* text) const { delete[] text; }
};

bool block_stands_on_end(tesseract::ResultIterator& it) {
  tesseract::Orientation orientation;
  tesseract::WritingDirection direction;
  tesseract::TextlineOrder order;
  float deskew = 0;
  it.Orientation(&orientation, &direction, &order, &deskew);
  return orientation == tesseract::ORIENTATION_PAGE_RIGHT ||
         orientation == tesseract::ORIENTATION_PAGE_LEFT;
}

}  // namespace

TesseractReader::TesseractReader(const std::string& data_folder, const std::string& languages)
    : api_(std::make_unique<tesseract::TessBaseAPI>()) {
  const std::lock_guard<std::mutex> lock(engine_lifetime_lock());
  const LibraryMessages::Scope heard(messages_);
  // A global parameter: Tesseract's own notes, from its start on, go nowhere rather than to the
  // standard error; what it reports to the engine comes back through its calls.
  api_->SetVariable("debug_file", "/dev/null");
  if (api_->Init(data_folder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
    throw OcrError("the text reader could not start with the language data " + languages + " in " +
                   data_folder);
  // Automatic layout: a drawing's text stands in blocks and lines of its own, some on end.
  api_->SetPageSegMode(tesseract::PSM_AUTO);
}

TesseractReader::~TesseractReader() {
  const std::lock_guard<std::mutex> lock(engine_lifetime_lock());
  api_->End();
}

std::vector<OcrWord> TesseractReader::read(const GreyImage& image, int dpi) {
  std::vector<OcrWord> words;
  if (image.width <= 0 || image.height <= 0) return words;
  const LibraryMessages::Scope heard(messages_);
  api_->SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
  api_->SetSourceResolution(dpi);
  if (api_->Recognize(nullptr) != 0) {
    api_->Clear();
    throw OcrError("the text reader failed on a page");
  }
  std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
  int line = -1;
  bool vertical = false;
  if (it) {
    do {
      if (it->Empty(tesseract::RIL_WORD)) continue;
      if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) vertical = block_stands_on_end(*it);
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || line < 0) ++line;
      std::unique_ptr<char, TextDeleter> text(it->GetUTF8Text(tesseract::RIL_WORD));
      OcrWord word{};
      if (!text || !*text ||
          !it->BoundingBox(tesseract::RIL_WORD, &word.x0, &word.y0, &word.x1, &word.y1))
        continue;
      word.text = text.get();
      word.line = line;
      word.vertical = vertical;
      word.confidence = it->Confidence(tesseract::RIL_WORD);
      words.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
  }
  api_->Clear();
  return words;
}

}  // namespace redact

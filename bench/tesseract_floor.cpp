/*
 * Runs one Tesseract engine over grey images and times it. The constructor loads the models once
 * and keeps that time apart from the readings. Each reading then sets the image, recognises it,
 * walks its words and clears the engine for the next, while the word count adds up over all of
 * them.
 */
#include "tesseract_floor.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <chrono>
#include <stdexcept>

#include "ocr_languages.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TesseractFloor::TesseractFloor(const std::string& languages)
    : api_(std::make_unique<tesseract::TessBaseAPI>()) {
  const auto start = Clock::now();
  const std::string folder = redact::language_data_folder();
  if (api_->Init(folder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
    throw std::runtime_error("Tesseract does not start with " + languages + " in " + folder);
  api_->SetPageSegMode(tesseract::PSM_AUTO);
  api_->SetVariable("debug_file", "/dev/null");
  start_seconds_ = since(start);
}

TesseractFloor::~TesseractFloor() { api_->End(); }

double TesseractFloor::seconds_to_read(const redact::GreyImage& image, int dpi) {
  const auto start = Clock::now();
  api_->SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
  // Has to follow SetImage, since the resolution belongs to the image just set.
  api_->SetSourceResolution(dpi);
  if (api_->Recognize(nullptr) != 0) throw std::runtime_error("Tesseract failed on an image");
  std::unique_ptr<tesseract::ResultIterator> words(api_->GetIterator());
  if (words) {
    do {
      // In a do-while, continue still evaluates the condition, so Next moves on past the empty
      // word.
      if (words->Empty(tesseract::RIL_WORD)) continue;
      const std::unique_ptr<char[]> text(words->GetUTF8Text(tesseract::RIL_WORD));
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (text && words->BoundingBox(tesseract::RIL_WORD, &x0, &y0, &x1, &y1)) ++words_;
    } while (words->Next(tesseract::RIL_WORD));
  }
  // Frees the image and its results but keeps the models loaded, so the next reading need not
  // start the engine again.
  api_->Clear();
  return since(start);
}

}  // namespace bench

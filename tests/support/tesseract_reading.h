#pragma once
// A reader that reads a page as a person does: poppler renders it in grey (pdftoppm), the
// tesseract command line reads the pixels. Independent of MuPDF and of the engine's own OCR.
#include <string>
#include <vector>

#include "second_reader.h"

namespace fixture {

// Which way the rendered page is turned before Tesseract reads it: clockwise sets upright the
// labels that read bottom to top.
enum class ImageTurn { upright, clockwise, counter_clockwise };

struct OcrWord {
  std::string text;       // UTF-8, as Tesseract read it
  double confidence = 0;  // 0 to 100
  int line = 0;           // words of one line share it, in reading order
  // Points from the top-left corner of the media box (the turn undone), as pdftotext_words
  // gives them: words outside the crop box are read too, for a leak there is a leak still.
  Box box;
};

struct OcrRequest {
  int dpi = 200;
  ImageTurn turn = ImageTurn::upright;
  std::string languages = "eng";  // Tesseract's -l: "eng", "rus", "heb", "eng+rus"
};

// Every word Tesseract reads on the page (from 1), whatever its confidence.
std::vector<OcrWord> tesseract_placed_words(const std::string& pdf, int page,
                                            const OcrRequest& request = {});
// Their texts alone, upright.
std::vector<std::string> tesseract_words(const std::string& pdf, int page, int dpi = 200);

// True when the reading holds the words, one after another on one line, compared without case
// and without the punctuation Tesseract sticks to a word's ends ("Hargreaves," reads as
// "hargreaves"). One word or several, split at spaces.
bool reading_holds(const std::vector<OcrWord>& reading, const std::string& words);
// True when Tesseract reads the words on the page upright or turned either way.
bool tesseract_reads(const std::string& pdf, int page, const std::string& words,
                     const std::string& languages = "eng");

// True when Tesseract reads the words on the page as poppler renders it and ImageMagick's
// convert then turns it with `operators` ("-rotate 180", "-flop", "-rotate -30"), as a person
// turns a sheet to read its lettering upright or holds a board's bottom print to a mirror.
bool tesseract_reads_turned(const std::string& pdf, int page, const std::string& words,
                            const std::string& operators);

}  // namespace fixture

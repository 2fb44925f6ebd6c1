// The fixtures of names that only a reader of pixels finds are what they claim: poppler's text
// extraction and qpdf's decoded objects do not hold the name, Tesseract reads it where the
// sheet says, upright or turned, and the files are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "drawn_text_sheets.h"
#include "lying_font.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

using fixture::DrawnAs;
using fixture::ImageTurn;

struct Drawn {
  DrawnAs how;
  int turn;
  std::string name;
  int images;                     // what pdfimages lists
  std::string languages = "eng";  // Tesseract's, the neighbour's English among them
};

void PrintTo(const Drawn& d, std::ostream* os) {
  *os << fixture::drawn_as_name(d.how) << " turned " << d.turn << " showing " << d.name;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A word Tesseract read lies where the sheet says it is drawn (the sheet's box is generous).
bool inside(const fixture::Box& word, const fixture::Box& drawn) {
  constexpr double slack = 2;
  return word.x0 >= drawn.x0 - slack && word.y0 >= drawn.y0 - slack &&
         word.x1 <= drawn.x1 + slack && word.y1 <= drawn.y1 + slack;
}

// Where Tesseract read the word in that reading: its box, or none.
testing::AssertionResult read_at(const std::vector<fixture::OcrWord>& reading,
                                 const std::string& word, const fixture::Box& drawn) {
  std::string seen;
  for (const fixture::OcrWord& w : reading) {
    if (fixture::reading_holds({w}, word) && inside(w.box, drawn))
      return testing::AssertionSuccess();
    seen += w.text + " ";
  }
  return testing::AssertionFailure() << word << " not read in its place; read: " << seen;
}

class DrawnTextFixture : public testing::TestWithParam<Drawn> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  fixture::DrawnTextSheet sheet() {
    fixture::DrawnWords words;
    words.name = GetParam().name;
    words.turn = GetParam().turn;
    return fixture::drawn_text_sheet(context.get(), GetParam().how, words);
  }
  std::string written(const fixture::DrawnTextSheet& sheet) {
    const std::string path = dir.file("sheet.pdf");
    fixture::write_file(path, sheet.pdf);
    return path;
  }
};

TEST_P(DrawnTextFixture, NoTextExtractorFindsTheName) {
  const fixture::DrawnTextSheet s = sheet();
  const std::string path = written(s);
  const std::string text = fixture::pdftotext(path);
  EXPECT_EQ(lower(text).find(lower(GetParam().name)), std::string::npos) << text;
  // poppler does read the page: the title block's real text is there.
  for (const std::string& word : s.text_words)
    EXPECT_NE(text.find(word), std::string::npos) << text;
  if (GetParam().how == DrawnAs::lying_font) {
    EXPECT_NE(text.find(fixture::lying_reading(GetParam().name)), std::string::npos) << text;
  } else {
    // Not in any object, string or decoded stream either: only pixels or paths show it.
    EXPECT_FALSE(fixture::dump_holds(fixture::qpdf_decoded_dump(path), GetParam().name));
  }
  EXPECT_EQ(fixture::pdfimages_count(path), GetParam().images);
}

TEST_P(DrawnTextFixture, TesseractReadsTheNameAndItsNeighbourWhereTheSheetSays) {
  const fixture::DrawnTextSheet s = sheet();
  const std::string path = written(s);
  fixture::OcrRequest upright_request;
  upright_request.languages = GetParam().languages;
  const auto upright = fixture::tesseract_placed_words(path, 1, upright_request);
  EXPECT_TRUE(read_at(upright, "Elevation", s.neighbour));
  if (GetParam().turn == 0) {
    EXPECT_TRUE(read_at(upright, GetParam().name, s.name));
  } else {
    fixture::OcrRequest turned = upright_request;
    turned.turn = ImageTurn::clockwise;
    EXPECT_TRUE(read_at(fixture::tesseract_placed_words(path, 1, turned), GetParam().name, s.name));
    EXPECT_TRUE(fixture::tesseract_reads(path, 1, GetParam().name, GetParam().languages));
  }
}

TEST_P(DrawnTextFixture, QpdfFindsNoFault) {
  const std::string path = written(sheet());
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(path, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, DrawnTextFixture,
    testing::Values(Drawn{DrawnAs::filled_outlines, 0, "Hargreaves", 0},
                    Drawn{DrawnAs::filled_outlines, 90, "Pemberton", 0},
                    Drawn{DrawnAs::stroked_outlines, 0, "Ashcroft", 0},
                    Drawn{DrawnAs::stroked_outlines, 90, "Hargreaves", 0},
                    Drawn{DrawnAs::flate_image, 0, "Pemberton", 1},
                    Drawn{DrawnAs::flate_image, 90, "Ashcroft", 1},
                    Drawn{DrawnAs::jpeg_image, 0, "Hargreaves", 1},
                    Drawn{DrawnAs::jpeg_image, 90, "Pemberton", 1},
                    Drawn{DrawnAs::lying_font, 0, "Ashcroft", 0},
                    Drawn{DrawnAs::lying_font, 90, "Hargreaves", 0},
                    Drawn{DrawnAs::scanned_page, 0, "Pemberton", 1},
                    Drawn{DrawnAs::scanned_page, 90, "Ashcroft", 1},
                    // Letters Helvetica lacks come from MuPDF's fallback fonts; Hebrew runs
                    // right to left.
                    Drawn{DrawnAs::filled_outlines, 90, "\u041F\u0435\u0442\u0440\u043E\u0432", 0,
                          "rus+eng"},
                    Drawn{DrawnAs::scanned_page, 0,
                          "\u0421\u043C\u0438\u0440\u043D\u043E\u0432\u0430", 1, "rus+eng"},
                    Drawn{DrawnAs::jpeg_image, 0, "\u05D0\u05D1\u05E8\u05D4\u05DD", 1, "heb+eng"},
                    Drawn{DrawnAs::stroked_outlines, 0, "\u05DB\u05D4\u05DF", 0, "heb+eng"}),
    [](const testing::TestParamInfo<Drawn>& info) {
      const std::string script = info.param.languages.substr(0, 3);
      return fixture::drawn_as_name(info.param.how) + "_turned_" + std::to_string(info.param.turn) +
             (script == "eng" ? "" : "_" + script);
    });

// The reader's matching, on readings made up here.
struct Match {
  const char* words;
  bool held;
};

void PrintTo(const Match& m, std::ostream* os) { *os << '"' << m.words << '"'; }

class ReadingHolds : public testing::TestWithParam<Match> {};

TEST_P(ReadingHolds, ComparesWithoutCaseAndEndPunctuationOnOneLine) {
  const std::vector<fixture::OcrWord> reading = {
      {"Drawn:", 90, 1, {}},
      {"J.", 90, 1, {}},
      {"HARGREAVES,", 90, 1, {}},
      {"Checked", 90, 2, {}},
      {"\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\x9E\xD0\x92", 90, 2, {}},
      {"Elevation", 90, 3, {}}};
  EXPECT_EQ(fixture::reading_holds(reading, GetParam().words), GetParam().held) << GetParam().words;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingHolds,
                         testing::Values(Match{"Hargreaves", true}, Match{"hargreaves", true},
                                         Match{"drawn", true}, Match{"J. Hargreaves", true},
                                         Match{"Hargreave", false},           // whole words only
                                         Match{"Hargreaves Checked", false},  // not across lines
                                         Match{"Hargreaves Elevation", false},
                                         Match{"\xD0\xBF\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
                                               true},  // Cyrillic case
                                         Match{"Checked Elevation", false}, Match{"", false}));

}  // namespace

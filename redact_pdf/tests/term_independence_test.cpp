// A term's hits do not depend on which other terms are listed: drawn text is read, for each
// term, with the models of the term's own scripts, so a Latin term beside a Cyrillic one does
// not change how the Cyrillic lettering is read (the search then masked fewer hits than the
// check, reading the copy, still found).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corpus_drawings.h"
#include "drawn_text_sheets.h"
#include "ocr_setup.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/redact.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kMixed = {"ГОСТ",   "Acme",    "Bridge", "Мост",
                                         "Проект", "Siemens", "Иванов", "Deck"};

TEST(TermIndependence, EachTermIsReadWithTheModelsOfItsOwnScripts) {
  redact::JobOptions o;
  const redact::TermSet terms({"ГОСТ", "Acme", "ГОСТ 1412", "&&", "Мост"});
  const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, terms);
  ASSERT_TRUE(ocr);
  std::vector<std::string> models;
  for (const size_t m : ocr->model_of_term())
    models.push_back(m < ocr->models() ? ocr->model(m) : "none");
  EXPECT_EQ(models, (std::vector<std::string>{"rus", "eng", "eng+rus", "none", "rus"}));
}

int hits_of(const redact::FilePlan& plan, const std::string& term) {
  int n = 0;
  for (const redact::PlannedPage& page : plan.pages)
    for (const redact::PlannedHit& hit : page.hits) n += hit.term == term;
  return n;
}

// Sheets whose Cyrillic lettering exists only as drawn (as standards are cited on drawings):
// "ГОСТ" is found as often alone as among Latin terms. Read with the Latin model too, each of
// these lost its hit.
TEST(TermIndependence, DrawnNameIsFoundAsOftenAloneAsAmongOtherTerms) {
  redact::Library library;
  redact::Context context(library);
  const struct {
    const char* drawn;
    double size;
    fixture::DrawnAs how;
  } sheets[] = {
      {"ГОСТ 1412-85", 6, fixture::DrawnAs::stroked_outlines},
      {"ГОСТ 18599-2001;", 7, fixture::DrawnAs::stroked_outlines},
      {"ГОСТ!412-85", 7, fixture::DrawnAs::scanned_page},
  };
  for (const auto& sheet : sheets) {
    fixture::TempDir dir;
    const std::string src = dir.file("sheet.pdf");
    fixture::DrawnWords words;
    words.name = sheet.drawn;
    words.neighbour = "Чертёж";
    words.size = sheet.size;
    fixture::write_file(src, fixture::drawn_text_sheet(context.get(), sheet.how, words).pdf);
    redact::JobOptions o;
    o.strip = "none";
    const int alone = hits_of(redact::plan_file(src, o, {"ГОСТ"}, context), "ГОСТ");
    EXPECT_EQ(alone, 1) << sheet.drawn;
    EXPECT_EQ(hits_of(redact::plan_file(src, o, kMixed, context), "ГОСТ"), alone) << sheet.drawn;
  }
}

// The drawing where the dependence was seen: "ГОСТ" drawn in its tables, planned alone and
// among seven other terms (the plans alone: each reading of the sheet takes long).
TEST(TermIndependence, CorpusDrawingGivesTheSameHitsWithEitherList) {
  const fs::path src = fs::path(corpus::drawings_folder()) / "gost-bridge-deck.pdf";
  if (!fs::exists(src)) GTEST_SKIP() << "no corpus";
  redact::Library library;
  redact::Context context(library);
  fixture::TempDir dir;
  const std::string local = dir.file("deck.pdf");
  fs::copy_file(src, local);
  redact::JobOptions o;
  o.strip = "none";
  o.threads = 4;
  const int alone = hits_of(redact::plan_file(local, o, {"ГОСТ"}, context), "ГОСТ");
  EXPECT_GE(alone, 1);
  EXPECT_EQ(hits_of(redact::plan_file(local, o, kMixed, context), "ГОСТ"), alone);
}

}  // namespace

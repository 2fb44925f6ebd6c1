// A name drawn as outlines at any angle, upside down or mirrored (a board's bottom print, a
// street along a site plan's road) is found by the planner and by the check, and the copy no
// longer shows it to a person who turns the sheet to read it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "glyph_outlines.h"
#include "leak_check.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

struct Lying {
  std::string name;
  double degrees;    // counter-clockwise on the page, as PDF turns
  bool mirrored;     // left to right, before the turn
  std::string undo;  // what convert does to set it upright again
};

void PrintTo(const Lying& l, std::ostream* os) { *os << l.name; }

const char* const kName = "Hargreaves";

// A small sheet: a frame, an upright label of real text, and the name as outlines turned (and
// mirrored) about the sheet's middle.
std::string sheet(fz_context* ctx, const Lying& l) {
  const double r = l.degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
  const double m = l.mirrored ? -1 : 1;
  const auto n = [](double v) { return fixture::pdf_number(v); };
  fixture::PdfBuilder pdf;
  pdf.add_page(420, 300).content = fixture::rect_stroke(10, 10, 400, 280) +
                                   fixture::text(30, 30, 10, "Plan") + "q " + n(m * c) + " " +
                                   n(m * s) + " " + n(-s) + " " + n(c) + " 210 150 cm\n" +
                                   fixture::filled_lettering(ctx, kName, {-40, -5, 14, 0}) + "Q\n";
  return pdf.bytes();
}

class LyingName : public testing::TestWithParam<Lying> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(LyingName, IsFoundByPlannerAndCheckAndGoes) {
  const std::string src = dir.file("sheet.pdf");
  fixture::write_file(src, sheet(context.get(), GetParam()));
  // The fixture is what it claims: only pixels show the name, and only turned as it lies.
  ASSERT_TRUE(fixture::tesseract_reads_turned(src, 1, kName, GetParam().undo));
  ASSERT_FALSE(fixture::reading_holds(fixture::tesseract_placed_words(src, 1), kName));
  ASSERT_EQ(fixture::pdftotext(src).find(kName), std::string::npos);

  // Taken for a copy, the sheet leaks the name.
  redact::JobOptions o;
  o.strip = "none";
  const std::vector<std::string> terms = {kName};
  {
    const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, terms);
    ASSERT_TRUE(ocr);
    EXPECT_EQ(redact::leak_check(context.get(), src, terms, {}, 1, {}, ocr.get()), terms);
  }

  const redact::Result r = redact::redact_file(src, o, terms, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{kName, 1}}));
  EXPECT_FALSE(fixture::tesseract_reads_turned(r.dst, 1, kName, GetParam().undo));
  EXPECT_NE(fixture::pdftotext(r.dst).find("Plan"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, LyingName,
                         testing::Values(Lying{"upside_down", 180, false, "-rotate 180"},
                                         Lying{"mirrored", 0, true, "-flop"},
                                         Lying{"at_45", 45, false, "-rotate 45"},
                                         Lying{"at_30", 30, false, "-rotate 30"},
                                         Lying{"at_minus_30", -30, false, "-rotate -30"},
                                         Lying{"top_to_bottom", 270, false, "-rotate -90"}),
                         [](const testing::TestParamInfo<Lying>& info) { return info.param.name; });

}  // namespace

// A name drawn as outlines however it lies (at any angle, upside down, mirrored as a board's
// bottom print is, in a light grey, over a noisy grey underlay) is found by the planner and by
// the check, and the copy no longer shows it to a person who turns the sheet to read it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "glyph_outlines.h"
#include "grey_raster.h"
#include "leak_check.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

const char* const kName = "Hargreaves";

struct Way {
  std::string name;
  std::function<std::string(fz_context*)> drawn;  // the name and what lies under it
  // What convert does to the render before the second reader reads it: turns it upright, or
  // makes its pixels plain.
  std::string plain;
  bool only_turned;      // read upright, the render does not show the name
  bool scanned = false;  // the whole sheet one image, as a scanner fed upside down gives it
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

std::string lettering(fz_context* ctx, const std::string& colour) {
  std::string name = fixture::filled_lettering(ctx, kName, {-40, -5, 14, 0});
  name.replace(name.find("0 g"), 3, colour);
  return name;
}

// The name turned counter-clockwise (as PDF turns) and mirrored left to right first, about the
// sheet's middle.
std::function<std::string(fz_context*)> turned(double degrees, bool mirrored) {
  return [=](fz_context* ctx) {
    const double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
    const double m = mirrored ? -1 : 1;
    const auto n = [](double v) { return fixture::pdf_number(v); };
    return "q " + n(m * c) + " " + n(m * s) + " " + n(-s) + " " + n(c) + " 210 150 cm\n" +
           lettering(ctx, "0 g") + "Q\n";
  };
}

std::function<std::string(fz_context*)> coloured(const std::string& colour) {
  return [=](fz_context* ctx) { return "q 1 0 0 1 210 150 cm\n" + lettering(ctx, colour) + "Q\n"; };
}

// Grey specks of many tones under the name, as a scanned or photographed underlay shows.
std::string over_noisy_underlay(fz_context* ctx) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> tone(0.6, 0.95), place(0, 1);
  std::string c = "q ";
  for (int i = 0; i < 1500; ++i)
    c += fixture::pdf_number(tone(random)) + " g " +
         fixture::pdf_number(150 + 200 * place(random)) + " " +
         fixture::pdf_number(135 + 40 * place(random)) + " 1.2 1.2 re f\n";
  return c + "Q\n" + coloured("0 g")(ctx);
}

// A small sheet: a frame, an upright label of real text, and the name; or all of it scanned
// upside down.
std::string sheet(fz_context* ctx, const Way& w) {
  const std::string content =
      fixture::rect_stroke(10, 10, 400, 280) + fixture::text(30, 30, 10, "Plan") + w.drawn(ctx);
  fixture::PdfBuilder pdf;
  fixture::Page& page = pdf.add_page(420, 300);
  if (!w.scanned) {
    page.content = content;
    return pdf.bytes();
  }
  const fixture::UserBox whole{0, 0, 420, 300};
  const std::string upside_down = "q -1 0 0 -1 420 300 cm\n" + content + "Q\n";
  pdf.objects.push_back(fixture::grey_image_object(
      fixture::render_grey(ctx, upside_down, whole, 150), fixture::ImageCoding::jpeg, 75));
  page.xobject_entries = "/Scan {obj:1}";
  page.content = fixture::draw_image("Scan", whole);
  return pdf.bytes();
}

class DrawnNameWay : public testing::TestWithParam<Way> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(DrawnNameWay, IsFoundByPlannerAndCheckAndGoes) {
  const std::string src = dir.file("sheet.pdf");
  fixture::write_file(src, sheet(context.get(), GetParam()));
  // The fixture is what it claims: only pixels show the name, where a person looks for it.
  ASSERT_TRUE(fixture::tesseract_reads_turned(src, 1, kName, GetParam().plain));
  if (GetParam().only_turned) {
    ASSERT_FALSE(fixture::reading_holds(fixture::tesseract_placed_words(src, 1), kName));
  }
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
  EXPECT_FALSE(fixture::tesseract_reads_turned(r.dst, 1, kName, GetParam().plain));
  if (!GetParam().scanned) {
    EXPECT_NE(fixture::pdftotext(r.dst).find("Plan"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DrawnNameWay,
    testing::Values(Way{"upside_down", turned(180, false), "-rotate 180", true},
                    Way{"mirrored", turned(0, true), "-flop", true},
                    Way{"at_45", turned(45, false), "-rotate 45", true},
                    Way{"at_30", turned(30, false), "-rotate 30", true},
                    Way{"at_minus_30", turned(-30, false), "-rotate -30", true},
                    Way{"top_to_bottom", turned(270, false), "-rotate -90", true},
                    Way{"scanned_upside_down", coloured("0 g"), "-rotate 180", true, true},
                    // Tesseract's own thresholding of the whole page takes it for paper.
                    Way{"grey_20_percent", coloured("0.8 g"), "-threshold 90%", false},
                    Way{"over_a_noisy_underlay", over_noisy_underlay, "", false}),
    [](const testing::TestParamInfo<Way>& info) { return info.param.name; });

}  // namespace

// A name drawn as outlines on a ground that is not black on white paper (in a light grey, over
// a noisy grey underlay) is read as a person reads it, and the copy loses it.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "glyph_outlines.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

const char* const kName = "Hargreaves";

struct Ground {
  std::string name;
  std::string under;   // drawn before the name
  std::string colour;  // of the name
  std::string plain;   // what convert does before the second reader reads it
};

void PrintTo(const Ground& g, std::ostream* os) { *os << g.name; }

// Grey specks of many tones under the name, as a scanned or photographed underlay shows.
std::string noisy_underlay() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> tone(0.6, 0.95), place(0, 1);
  std::string c;
  for (int i = 0; i < 1500; ++i)
    c += fixture::pdf_number(tone(random)) + " g " +
         fixture::pdf_number(100 + 200 * place(random)) + " " +
         fixture::pdf_number(135 + 40 * place(random)) + " 1.2 1.2 re f\n";
  return "q " + c + "Q\n";
}

std::string sheet(fz_context* ctx, const Ground& g) {
  std::string name = fixture::filled_lettering(ctx, kName, {130, 148, 16, 0});
  name.replace(name.find("0 g"), 3, g.colour);
  fixture::PdfBuilder pdf;
  pdf.add_page(420, 300).content =
      fixture::rect_stroke(10, 10, 400, 280) + fixture::text(30, 30, 10, "Plan") + g.under + name;
  return pdf.bytes();
}

class NameOnAGround : public testing::TestWithParam<Ground> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(NameOnAGround, IsFoundAndGoes) {
  const std::string src = dir.file("sheet.pdf");
  fixture::write_file(src, sheet(context.get(), GetParam()));
  // A person reads it; Tesseract reads it where its pixels are made plain first.
  ASSERT_TRUE(fixture::tesseract_reads_turned(src, 1, kName, GetParam().plain));
  redact::JobOptions o;
  o.strip = "none";
  const redact::Result r = redact::redact_file(src, o, {kName}, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{kName, 1}}));
  EXPECT_FALSE(fixture::tesseract_reads_turned(r.dst, 1, kName, GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, NameOnAGround,
    testing::Values(Ground{"grey_20_percent", "", "0.8 g", "-threshold 90%"},
                    Ground{"over_a_noisy_underlay", noisy_underlay(), "0 g", ""}),
    [](const testing::TestParamInfo<Ground>& info) { return info.param.name; });

}  // namespace

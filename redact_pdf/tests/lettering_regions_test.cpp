// Where the reader is sent: every run of lettering a person reads lies in a region, whatever its
// angle, tone or background, and line art with no lettering gives no region at all.
#include "lettering_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "glyph_outlines.h"
#include "grey_raster.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"

namespace {

constexpr int kDpi = 200;
const fixture::UserBox kArea{0, 0, 400, 300};

redact::GreyImage render(fz_context* ctx, const std::string& content) {
  const fixture::GreyPixels p = fixture::render_grey(ctx, content, kArea, kDpi);
  return {p.width, p.height, p.data};
}

// The content turned by degrees about (x, y) in user space.
std::string turned(const std::string& content, double degrees, double x, double y) {
  const double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
  return "q 1 0 0 1 " + fixture::pdf_number(x) + " " + fixture::pdf_number(y) + " cm " +
         fixture::pdf_number(c) + " " + fixture::pdf_number(s) + " " + fixture::pdf_number(-s) +
         " " + fixture::pdf_number(c) + " 0 0 cm 1 0 0 1 " + fixture::pdf_number(-x) + " " +
         fixture::pdf_number(-y) + " cm\n" + content + "Q\n";
}

// The pixels where the image is not white.
fz_irect ink_box(const redact::GreyImage& image) {
  fz_irect box = fz_empty_irect;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.pixels[size_t(y) * size_t(image.width) + size_t(x)] < 200) {
        if (fz_is_empty_irect(box)) box = {x, y, x + 1, y + 1};
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
               std::max(box.y1, y + 1)};
      }
  return box;
}

bool contains(const fz_irect& outer, const fz_irect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
         outer.y1 >= inner.y1;
}

struct Lettered {
  std::string name;
  double degrees;
  std::string before;  // what is drawn under the name (a band, an underlay), and its colour
  std::string colour;  // of the name
};

void PrintTo(const Lettered& l, std::ostream* os) { *os << l.name; }

class LetteringRegions : public testing::TestWithParam<Lettered> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fz_context* ctx = context.get();
};

// Frame, rules, a dashed line, a diagonal, a circle and a hatch of long lines.
std::string line_art() {
  std::string c = fixture::rect_stroke(10, 10, 380, 280, 1.2) + fixture::line(10, 150, 390, 150);
  c += "[6 4] 0 d " + fixture::line(30, 60, 370, 60, 0.6) + "[] 0 d ";
  c += fixture::line(30, 30, 370, 270, 0.5);
  c += "0.5 w 300 230 m 300 241 291 250 280 250 c 269 250 260 241 260 230 c 260 219 269 210 "
       "280 210 c 291 210 300 219 300 230 c S\n";
  for (int i = 0; i < 12; ++i) c += fixture::line(40 + 8 * i, 170, 100 + 8 * i, 260, 0.3);
  return c;
}

TEST_P(LetteringRegions, HoldTheLetteringWhateverItsAngleAndGround) {
  const Lettered& l = GetParam();
  const std::string black = fixture::filled_lettering(ctx, "Hargreaves", {150, 100, 12, 0});
  std::string coloured = black;
  coloured.replace(coloured.find("0 g"), 3, l.colour);
  const std::string name = turned(coloured, l.degrees, 200, 104);
  const fz_irect drawn = ink_box(render(ctx, turned(black, l.degrees, 200, 104)));
  const std::vector<redact::LetteringRegion> regions =
      redact::lettering_regions(render(ctx, l.before + name));
  const redact::LetteringRegion* held = nullptr;
  for (const redact::LetteringRegion& r : regions)
    if (contains(r.box, drawn)) held = &r;
  ASSERT_TRUE(held) << regions.size() << " regions, none holding the name";
  // The row's direction, as the page shows it (y down): turned by -degrees, either way along.
  double expected = -l.degrees;
  while (expected <= -90) expected += 180;
  while (expected > 90) expected -= 180;
  ASSERT_GT(held->glyphs, 0);
  const double off = std::fabs(held->angle - expected);
  EXPECT_LT(std::min(off, 180 - off), 4) << held->angle;
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, LetteringRegions,
    testing::Values(Lettered{"upright", 0, "", "0 g"}, Lettered{"quarter_turn", 90, "", "0 g"},
                    Lettered{"upside_down", 180, "", "0 g"}, Lettered{"at_45", 45, "", "0 g"},
                    Lettered{"at_30", 30, "", "0 g"}, Lettered{"at_minus_30", -30, "", "0 g"},
                    Lettered{"grey_20_percent", 0, "", "0.8 g"},
                    Lettered{"white_on_a_black_band", 0, "0 g 130 92 140 26 re f\n", "1 g"},
                    Lettered{"over_a_grey_underlay", 0, "0.85 g 120 80 160 50 re f 0 g\n", "0 g"},
                    Lettered{"on_a_line_through_it", 0, fixture::line(20, 102, 380, 102), "0 g"},
                    Lettered{"among_line_art", 30, line_art(), "0 g"}),
    [](const testing::TestParamInfo<Lettered>& info) { return info.param.name; });

TEST(LetteringRegionsOfLineArt, AreNone) {
  redact::Library library;
  redact::Context context{library};
  const fixture::GreyPixels p = fixture::render_grey(context.get(), line_art(), kArea, kDpi);
  EXPECT_TRUE(redact::lettering_regions({p.width, p.height, p.data}).empty());
}

}  // namespace

// Strip mode block on drawing sheets whose title blocks sit where real drawings put them: each
// copy covers the drawn block and identity boxes, within a hundredth of the page each way, and
// nothing else; poppler shows the rest of the sheet unchanged and the covered region black.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "page_difference.h"
#include "page_fractions.h"
#include "redact_pdf/library.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "strip_scoring.h"
#include "test_dir.h"
#include "title_block_sheets.h"

namespace {

using fixture::PageFraction;

constexpr double kTolerance = 0.01;  // of the page, each way
constexpr int kDpi = 72;
constexpr int kDark = 64;
constexpr double kGridStep = 0.002;  // the regions are compared at this pitch

// What the page's strip description says: the rectangles of `block x0 y0 x1 y1` and
// `mark x0 y0 x1 y1` groups, or that the detection found no block (`block auto ...` where the
// page draws an edge, `block none` where it does not), with the marks found beside.
struct Described {
  std::vector<PageFraction> boxes;
  bool fell_back = false;
  std::string error;  // the description does not read as either
};

Described read_description(const std::string& text) {
  Described d;
  std::vector<fixture::FractionBox> covered;
  try {
    covered = fixture::covered_boxes(text);
  } catch (const std::invalid_argument& e) {
    return {{}, false, e.what()};
  }
  if (!text.starts_with("block ")) return {{}, false, "expected \"block\" first"};
  d.fell_back = text.starts_with("block auto ") || text.starts_with("block fallback ") ||
                text == "block none" || text.starts_with("block none ");
  // The fallback's band is no block; the marks after it are.
  const bool band = d.fell_back && !text.starts_with("block none");
  for (size_t i = band ? 1 : 0; i < covered.size(); ++i)
    d.boxes.push_back({covered[i].x0, covered[i].y0, covered[i].x1, covered[i].y1});
  return d;
}

std::string listed(const std::vector<PageFraction>& boxes) {
  std::ostringstream out;
  for (const PageFraction& b : boxes)
    out << " [" << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1 << ']';
  return out.str();
}

// The share of the grid's points where one region is and the other is not: covered beyond what
// is expected (grown by the tolerance), and expected (shrunk by it) but not covered.
struct RegionMismatch {
  double beyond = 0, missing = 0;
};
RegionMismatch compare_regions(const std::vector<PageFraction>& covered,
                               const std::vector<fixture::ExpectedCover>& expected) {
  const std::vector<PageFraction> outer = fixture::areas_of(expected, kTolerance);
  const std::vector<PageFraction> inner = fixture::areas_of(expected, -kTolerance);
  long beyond = 0, missing = 0, all = 0;
  for (double y = kGridStep / 2; y < 1; y += kGridStep) {
    for (double x = kGridStep / 2; x < 1; x += kGridStep) {
      ++all;
      const bool is_covered = fixture::any_contains(covered, x, y);
      beyond += is_covered && !fixture::any_contains(outer, x, y);
      missing += !is_covered && fixture::any_contains(inner, x, y);
    }
  }
  return {double(beyond) / all, double(missing) / all};
}

// What poppler shows of the copy: outside the blocks (grown by the tolerance) the sheet as it was;
// inside them black.
void expect_only_blocks_black(const fixture::TitleBlockSheet& sheet, const std::string& src,
                              const std::string& dst) {
  const fixture::Raster before = fixture::pdftoppm(src, 1, kDpi);
  const fixture::Raster after = fixture::pdftoppm(dst, 1, kDpi);
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  fixture::PixelMask exempt(before.width, before.height);
  for (const PageFraction& b : fixture::areas_of(sheet.cover, kTolerance)) {
    const fixture::PixelSpan s = fixture::pixels_of(b, before.width, before.height);
    exempt.fill({double(s.x0), double(s.y0), double(s.x1), double(s.y1)});
  }
  const fixture::Difference lost =
      fixture::tally(fixture::changes_outside(before, after, exempt, 48));
  EXPECT_EQ(lost.all.pixels, 0) << "changed outside the blocks: "
                                << fixture::describe(lost, before, after);

  for (const fixture::ExpectedCover& c : sheet.cover) {
    // Black to the block's own edges: the tolerance is for the outline's place, not for a
    // margin of the block left readable.
    const fixture::PixelSpan s = fixture::pixels_of(c.area, after.width, after.height);
    long dark = 0, all = 0;
    for (int y = s.y0; y < s.y1; ++y)
      for (int x = s.x0; x < s.x1; ++x, ++all) {
        const unsigned char* p = after.at(x, y);
        dark += p[0] < kDark && p[1] < kDark && p[2] < kDark;
      }
    ASSERT_GT(all, 0) << c.what;
    EXPECT_GE(double(dark) / all, 0.98) << c.what << " is not black";
  }
}

class BlockStrip : public ::testing::TestWithParam<std::string> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(BlockStrip, CoversTheDrawnBlockAndNothingElse) {
  const fixture::TitleBlockSheet sheet = fixture::title_block_sheet(context.get(), GetParam());
  const std::string src = dir.file(sheet.name + ".pdf");
  fixture::write_file(src, sheet.pdf);
  redact::JobOptions o;
  o.strip = "block";
  o.ocr = false;
  o.images = redact::ImageHandling::Pixels;
  o.label = "";       // the region is to be all black
  o.terms_file = "";  // no stoplist: only the strip changes the sheet
  const redact::Result r = redact::redact_file(src, o, {}, context);
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;

  const Described described = read_description(r.strip);
  ASSERT_TRUE(described.error.empty()) << described.error << ": " << r.strip;
  if (sheet.cover.empty()) {
    EXPECT_TRUE(described.fell_back) << "a sheet without a title block: " << r.strip;
    // Nor a band taken blind: the sheet keeps its whole drawing.
    expect_only_blocks_black(sheet, src, r.dst);
    return;
  }
  ASSERT_FALSE(described.fell_back) << "no block found: " << r.strip;

  std::vector<PageFraction> expected;
  for (const fixture::ExpectedCover& c : sheet.cover) expected.push_back(c.area);
  const RegionMismatch m = compare_regions(described.boxes, sheet.cover);
  EXPECT_EQ(m.beyond, 0) << "covered beyond the blocks: " << r.strip << "; expected"
                         << listed(expected);
  EXPECT_EQ(m.missing, 0) << "blocks left uncovered: " << r.strip << "; expected"
                          << listed(expected);

  expect_only_blocks_black(sheet, src, r.dst);
}

INSTANTIATE_TEST_SUITE_P(Sheets, BlockStrip,
                         ::testing::ValuesIn(fixture::title_block_sheet_names()),
                         [](const auto& info) { return info.param; });

}  // namespace

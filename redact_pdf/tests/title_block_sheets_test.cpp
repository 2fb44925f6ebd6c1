// The title-block sheets are what they claim: poppler shows the frame and the blocks' outlines
// where each sheet says they are, reads the blocks' entries inside them, and displays a turned
// or cropped sheet as its upright original; qpdf finds each file sound.
#include "title_block_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_difference.h"
#include "page_fractions.h"
#include "redact_pdf/library.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::PageFraction;

constexpr int kDpi = 72;
constexpr int kDark = 128;

// The share of points along a line of the page that poppler draws dark, give or take two pixels
// across the line (its width, and where poppler snaps it).
double dark_along(const fixture::GreyRaster& r, double fx0, double fy0, double fx1, double fy1) {
  const bool across = fy0 == fy1;
  const int samples = 200;
  int dark = 0;
  for (int i = 0; i < samples; ++i) {
    const double t = 0.02 + 0.96 * i / (samples - 1);
    const int x = int((fx0 + (fx1 - fx0) * t) * r.width),
              y = int((fy0 + (fy1 - fy0) * t) * r.height);
    bool found = false;
    for (int d = -2; d <= 2 && !found; ++d) {
      const int px = across ? x : x + d, py = across ? y + d : y;
      if (px < 0 || py < 0 || px >= r.width || py >= r.height) continue;
      found = static_cast<unsigned char>(r.grey[size_t(py) * r.width + px]) < kDark;
    }
    dark += found;
  }
  return double(dark) / samples;
}

void expect_outline(const fixture::GreyRaster& r, const PageFraction& b, const std::string& what) {
  EXPECT_GE(dark_along(r, b.x0, b.y0, b.x1, b.y0), 0.97) << what << ": top";
  EXPECT_GE(dark_along(r, b.x0, b.y1, b.x1, b.y1), 0.97) << what << ": bottom";
  EXPECT_GE(dark_along(r, b.x0, b.y0, b.x0, b.y1), 0.97) << what << ": left";
  EXPECT_GE(dark_along(r, b.x1, b.y0, b.x1, b.y1), 0.97) << what << ": right";
}

class TitleBlockSheetIs : public ::testing::TestWithParam<std::string> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  std::string written(const fixture::TitleBlockSheet& sheet) {
    const std::string path = dir.file(sheet.name + ".pdf");
    fixture::write_file(path, sheet.pdf);
    return path;
  }
};

TEST_P(TitleBlockSheetIs, WhatItClaims) {
  const fixture::TitleBlockSheet sheet = fixture::title_block_sheet(context.get(), GetParam());
  const std::string pdf = written(sheet);
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(pdf, &report)) << report;

  const fixture::GreyRaster r = fixture::pdftoppm_grey(pdf, 1, kDpi, fixture::PageArea::crop_box);
  EXPECT_NEAR(r.width, sheet.width * kDpi / 72, 1.5);
  EXPECT_NEAR(r.height, sheet.height * kDpi / 72, 1.5);
  expect_outline(r, sheet.frame, "frame");
  for (const fixture::ExpectedCover& c : sheet.cover) {
    if (c.ruled) expect_outline(r, c.area, c.what);
    EXPECT_TRUE(c.area.x0 >= 0 && c.area.y0 >= 0 && c.area.x1 <= 1 && c.area.y1 <= 1 &&
                c.area.x0 < c.area.x1 && c.area.y0 < c.area.y1)
        << c.what << " lies outside the page";
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, TitleBlockSheetIs,
                         ::testing::ValuesIn(fixture::title_block_sheet_names()),
                         [](const auto& info) { return info.param; });

using LetteredSheet = TitleBlockSheetIs;

// Every entry the sheet lists is read as text, and where a block is.
TEST_P(LetteredSheet, ReadInItsBlocks) {
  const fixture::TitleBlockSheet sheet = fixture::title_block_sheet(context.get(), GetParam());
  ASSERT_FALSE(sheet.block_words.empty());
  const std::vector<fixture::PlacedWord> words = fixture::pdftotext_words(written(sheet)).at(0);
  std::vector<PageFraction> blocks = fixture::areas_of(sheet.cover, 0);
  for (const std::string& wanted : sheet.block_words) {
    bool inside = false;
    for (const fixture::PlacedWord& w : words) {
      if (w.text.find(wanted) == std::string::npos) continue;
      const double cx = ((w.box.x0 + w.box.x1) / 2 - sheet.shown.x0) / sheet.width;
      const double cy = ((w.box.y0 + w.box.y1) / 2 - sheet.shown.y0) / sheet.height;
      inside |= fixture::any_contains(blocks, cx, cy);
    }
    EXPECT_TRUE(inside) << wanted << " is not read inside a block";
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, LetteredSheet,
                         ::testing::ValuesIn(fixture::lettered_title_block_sheet_names()),
                         [](const auto& info) { return info.param; });

using TurnedOrCroppedSheet = TitleBlockSheetIs;

// A turned or cropped sheet shows the picture of its upright original, pixel for pixel (give or
// take the one pixel poppler snaps an edge by).
TEST_P(TurnedOrCroppedSheet, DisplayedAsItsUprightOriginal) {
  const fixture::TitleBlockSheet sheet = fixture::title_block_sheet(context.get(), GetParam());
  ASSERT_FALSE(sheet.same_picture_as.empty());
  const fixture::TitleBlockSheet upright =
      fixture::title_block_sheet(context.get(), sheet.same_picture_as);
  const fixture::Raster a = fixture::pdftoppm(written(upright), 1, kDpi);
  const fixture::Raster b = fixture::pdftoppm(written(sheet), 1, kDpi);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  const fixture::PixelMask changes =
      fixture::changes_outside(a, b, fixture::PixelMask(a.width, a.height), 64);
  const fixture::Difference d = fixture::tally(changes);
  EXPECT_LE(d.all.pixels, long(a.width) * a.height / 2000) << fixture::describe(d, a, b);
}

INSTANTIATE_TEST_SUITE_P(Sheets, TurnedOrCroppedSheet,
                         ::testing::ValuesIn(fixture::turned_or_cropped_sheet_names()),
                         [](const auto& info) { return info.param; });

}  // namespace

// The scoring that judges a strip mode against the hand-made title block truth: a description
// misread, or a share counted over the wrong pixels, would pass a strip that leaves a title
// block standing.
#include "strip_scoring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "title_block_truth.h"

namespace {

using fixture::FractionBox;

struct Described {
  std::string description;
  std::vector<FractionBox> covered;
};

class StripDescription : public ::testing::TestWithParam<Described> {};

TEST_P(StripDescription, ReadsAsTheRectanglesItCovers) {
  EXPECT_EQ(fixture::covered_boxes(GetParam().description), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StripDescription,
    ::testing::Values(Described{"auto 0.885 y0.02", {{0.885, 0.02, 1, 1}}},
                      Described{"auto 0.700 y0.00", {{0.7, 0, 1, 1}}},
                      Described{"fallback 0.86", {{0.86, 0, 1, 1}}},
                      Described{"fixed 0.80", {{0.8, 0, 1, 1}}},
                      Described{"block 0.700 0.800 0.980 0.970", {{0.7, 0.8, 0.98, 0.97}}},
                      Described{"block 0.700 0.800 0.980 0.970 block 0.850 0.600 0.980 0.800",
                                {{0.7, 0.8, 0.98, 0.97}, {0.85, 0.6, 0.98, 0.8}}},
                      Described{"block auto 0.885 y0.02", {{0.885, 0.02, 1, 1}}},
                      Described{"block fallback 0.86", {{0.86, 0, 1, 1}}},
                      Described{"fallback 0.86 implausible 0.788", {{0.86, 0, 1, 1}}},
                      Described{"block fallback 0.86 implausible 0.969", {{0.86, 0, 1, 1}}},
                      Described{"block 0.700 0.800 0.980 0.970 mark 0.100 0.200 0.150 0.260",
                                {{0.7, 0.8, 0.98, 0.97}, {0.1, 0.2, 0.15, 0.26}}},
                      Described{"block fallback 0.86 mark 0.100 0.200 0.150 0.260",
                                {{0.86, 0, 1, 1}, {0.1, 0.2, 0.15, 0.26}}},
                      Described{"block none", {}},
                      Described{"block none mark 0.100 0.200 0.150 0.260",
                                {{0.1, 0.2, 0.15, 0.26}}}));

class BadStripDescription : public ::testing::TestWithParam<std::string> {};

TEST_P(BadStripDescription, IsRefusedNotReadAsLess) {
  EXPECT_THROW(fixture::covered_boxes(GetParam()), std::invalid_argument) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BadStripDescription,
    ::testing::Values("", "none", "auto 0.885", "auto 0.885 0.02", "fallback", "block",
                      "block 0.7 0.8 0.98", "block 0.7 0.8 0.98 0.97 0.5",
                      "block 0.7 0.8 0.98 0.97 extra", "block 0.7 0.8 0.98 0.97 block",
                      "block 0.9 0.8 0.7 0.97", "fixed 1.5", "fallback 0.86 implausible",
                      "block 0.7 0.8 0.98 0.97 mark 0.1 0.2 0.15",
                      "block 0.7 0.8 0.98 0.97 mark 0.1 0.2 0.15 0.26 block 0.1 0.1 0.2 0.2",
                      "auto 0.885 y0.02 block 0.1 0.1 0.2 0.2"));

TEST(StripDescriptions, OneForEachPageOfAResult) {
  EXPECT_EQ(fixture::page_strip_descriptions("auto 0.885 y0.02; block 0.700 0.800 0.980 "
                                             "0.970 block 0.1 0.1 0.2 0.2; fallback 0.86"),
            (std::vector<std::string>{"auto 0.885 y0.02",
                                      "block 0.700 0.800 0.980 0.970 block 0.1 0.1 0.2 0.2",
                                      "fallback 0.86"}));
  EXPECT_TRUE(fixture::page_strip_descriptions("none").empty());
}

// A 100 x 50 page, white, with a black square where a strip went.
fixture::GreyRaster page_with_black(int x0, int y0, int x1, int y1) {
  fixture::GreyRaster r;
  r.width = 100;
  r.height = 50;
  r.grey.assign(size_t(r.width) * r.height, char(255));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) r.grey[size_t(y) * r.width + x] = 0;
  return r;
}

TEST(BlackShare, CountsTheUnionOfTheRegionOnce) {
  // Black over the right half; the region is two overlapping boxes, half of them on white.
  const fixture::GreyRaster copy = page_with_black(50, 0, 100, 50);
  EXPECT_DOUBLE_EQ(fixture::black_share(copy, {{0.5, 0, 1, 1}}), 1.0);
  EXPECT_DOUBLE_EQ(fixture::black_share(copy, {{0.3, 0, 0.7, 1}, {0.3, 0, 0.7, 0.5}}), 0.5);
  EXPECT_LT(fixture::black_share(copy, {}), 0);
}

TEST(InkLost, CountsOnlyDrawingOutsideTheTruthThatTheStripTakes) {
  // Ink: a title block at x 80..100 and a drawing at x 10..50, both full height.
  fixture::GreyRaster source = page_with_black(10, 0, 50, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 80; x < 100; ++x) source.grey[size_t(y) * 100 + x] = 0;
  const std::vector<FractionBox> truth{{0.8, 0, 1, 1}};
  // The exact block loses nothing; a band from 0.4 takes a quarter of the drawing's ink.
  EXPECT_DOUBLE_EQ(fixture::ink_lost(source, truth, {{0.8, 0, 1, 1}}), 0);
  EXPECT_DOUBLE_EQ(fixture::ink_lost(source, truth, {{0.4, 0, 1, 1}}), 0.25);
  // A truth edge placed half a percent off is forgiven; further off is not.
  EXPECT_DOUBLE_EQ(fixture::ink_lost(source, {{0.805, 0, 1, 1}}, {{0.8, 0, 1, 1}}), 0);
  EXPECT_GT(fixture::ink_lost(source, {{0.82, 0, 1, 1}}, {{0.8, 0, 1, 1}}), 0);
}

TEST(TitleBlockTruth, EveryPageIsReadableAndInsideItsPage) {
  const std::vector<fixture::PageTruth> truth =
      fixture::read_title_block_truth(fixture::title_block_truth_path());
  ASSERT_FALSE(truth.empty());
  int with_block = 0;
  for (const fixture::PageTruth& t : truth) {
    EXPECT_EQ(t.file.rfind("drawings/", 0), 0u) << t.file;
    EXPECT_GE(t.page, 1) << t.file;
    with_block += !t.title_block.empty();
  }
  EXPECT_GE(with_block, 45);
}

}  // namespace

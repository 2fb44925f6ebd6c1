/*
 * Checks how long, nearly vertical lines near the right of a displayed page become one boundary,
 * given as an x position and a top. Line ends go into a fresh detector in page space, its geometry
 * turns them to the displayed page, and the result is asked for once all are in. The helpers for
 * bucketing x and merging spans are tested alone first, so a failure in the table can be traced to
 * a rule. Rotation comes last, both through the detector and on bare points.
 */
#include "edge_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using redact::EdgeDetector;
using redact::make_geometry;

struct Seg {
  float x0, y0, x1, y1;
};

std::optional<redact::StripEdge> detect(const redact::PageGeometry& g, const std::vector<Seg>& segs) {
  EdgeDetector d(g);
  for (const Seg& s : segs) d.consider({s.x0, s.y0}, {s.x1, s.y1});
  return d.result();
}

TEST(EdgeDetection, BucketKeyRoundsHalvesToEven) {
  // Keys are x divided by three: 601.5 gives 200.5, which goes down to the even 200, while 604.5
  // gives 201.5, which goes up to 202.
  EXPECT_EQ(redact::bucket_key(601.5), 200);
  EXPECT_EQ(redact::bucket_key(604.5), 202);
  EXPECT_EQ(redact::bucket_key(900.0), 300);
  EXPECT_EQ(redact::bucket_key(901.4), 300);
}

TEST(EdgeDetection, MergedCoverageBridgesTwoPointGapsAndCountsOverlapOnce) {
  std::vector<redact::Span> two_gaps, three_gaps;
  for (int i = 0; i < 10; ++i) {
    two_gaps.push_back({i * 45.0, i * 45.0 + 43});
    three_gaps.push_back({i * 46.0, i * 46.0 + 43});
  }
  // Ten spans of 43 plus nine bridged gaps of 2 make 448; with gaps of 3 nothing is bridged and
  // only the 430 drawn remains.
  EXPECT_DOUBLE_EQ(redact::merged_coverage(two_gaps), 448);
  EXPECT_DOUBLE_EQ(redact::merged_coverage(three_gaps), 430);
  std::vector<redact::Span> overlapping{{100, 600}, {100, 600}, {300, 650}};
  // The union runs from 100 to 650, so the repeated span adds nothing.
  EXPECT_DOUBLE_EQ(redact::merged_coverage(overlapping), 550);
}

struct Case {
  const char* name;
  float W, H;
  std::vector<Seg> segs;
  bool found;
  // Compared only when an edge is expected; the zeros in the other rows are fillers.
  double edge, top;
};

class EdgeCases : public ::testing::TestWithParam<Case> {};

TEST_P(EdgeCases, FindsTheBoundary) {
  const Case& c = GetParam();
  const auto got = detect(make_geometry(0, c.W, c.H), c.segs);
  // Must stop the test on a mismatch, since the lines below dereference the result.
  ASSERT_EQ(got.has_value(), c.found) << c.name;
  if (c.found) {
    // The edge is three times a whole bucket key, hence the tight tolerance: 940 has key 313 and
    // comes out as 939.
    EXPECT_NEAR(got->edge, c.edge, 1e-9) << c.name;
    EXPECT_NEAR(got->top, c.top, 1e-4) << c.name;
  }
}

std::vector<Seg> pieces(float x, float first_top, float piece, float gap, int n) {
  std::vector<Seg> s;
  for (int i = 0; i < n; ++i) {
    const float top = first_top + i * (piece + gap);
    s.push_back({x, top, x, top + piece});
  }
  return s;
}

// On a height of 800 the two rows of ten pieces bracket the coverage needed: 448 is enough, 430 is
// not. Expected tops lie 8 above the highest piece, held at 0 when that would be negative. The
// pieces of 15 touch and would cover 750 together, so only their length, under 0.02 H = 16, rules
// them out.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeCases,
    ::testing::Values(
        Case{"no segments", 1000, 800, {}, false, 0, 0},
        Case{"single line at 0.90 W from 0.2 H to 0.9 H",
             1000,
             800,
             {{900, 160, 900, 720}},
             true,
             900,
             160 - 8},
        Case{"ten pieces, 2 pt gaps merge", 1000, 800, pieces(900, 10, 43, 2, 10), true, 900, 2},
        Case{"ten pieces, 3 pt gaps do not", 1000, 800, pieces(900, 10, 43, 3, 10), false, 0, 0},
        Case{"drift of 2.0 counts", 1000, 800, {{899, 100, 901, 700}}, true, 900, 92},
        Case{"drift of 2.1 does not", 1000, 800, {{899, 100, 901.1f, 700}}, false, 0, 0},
        Case{"mid x exactly 0.78 W counts", 1000, 800, {{780, 100, 780, 700}}, true, 780, 92},
        Case{"mid x at 0.77 W does not", 1000, 800, {{770, 100, 770, 700}}, false, 0, 0},
        Case{"mid x at 0.99 W does not", 1000, 800, {{990, 100, 990, 700}}, false, 0, 0},
        Case{"measured 601.5 snaps to 600", 700, 800, {{601.5f, 10, 601.5f, 700}}, true, 600, 2},
        Case{"measured 604.5 snaps to 606", 700, 800, {{604.5f, 10, 604.5f, 700}}, true, 606, 2},
        Case{"border at 0.98 W alone gives no edge", 1000, 800, {{980, 0, 980, 800}}, false, 0, 0},
        Case{"boundary at 0.94 W wins over border at 0.98 W",
             1000,
             800,
             {{980, 0, 980, 800}, {940, 280, 940, 790}},
             true,
             939,
             272},
        Case{"top never negative", 1000, 800, {{900, 3, 900, 700}}, true, 900, 0},
        Case{"two lines 1 pt apart count once",
             1000,
             800,
             {{900, 100, 900, 300}, {901, 100, 901, 300}},
             false,
             0,
             0},
        Case{"segment shorter than 0.02 H does not count", 1000, 800, pieces(900, 0, 15, 0, 50),
             false, 0, 0},
        // What a line under matrices that overflow becomes: no place, and no edge.
        Case{"NaN segment gives no edge", 1000, 800, {{NAN, NAN, NAN, NAN}}, false, 0, 0},
        Case{"infinite segment gives no edge",
             1000,
             800,
             {{INFINITY, -INFINITY, -INFINITY, INFINITY}},
             false,
             0,
             0},
        Case{"NaN segment beside a true edge",
             1000,
             800,
             {{NAN, 0, NAN, INFINITY}, {900, 160, 900, 720}},
             true,
             900,
             160 - 8}));

TEST(EdgeDetection, RotatedPagesJudgeSegmentsAsDisplayed) {
  // Unrotated 800 wide, 1000 high; turned 90 the visible page is 1000 wide and 800 high.
  const auto g = make_geometry(90, 800, 1000);
  ASSERT_FLOAT_EQ(g.W, 1000);
  ASSERT_FLOAT_EQ(g.H, 800);
  // Visible x = h - y, visible y = x: a horizontal page-space line at y = 100 is a vertical
  // visible line at x = 900.
  const auto got = detect(g, {{100, 100, 700, 100}});
  ASSERT_TRUE(got);
  EXPECT_DOUBLE_EQ(got->edge, 900);
  EXPECT_NEAR(got->top, 100 - 8, 1e-4);
  // Upright in page space, this line is displayed level at y = 100, from x = 900 to 300, so it is
  // no edge.
  EXPECT_FALSE(detect(g, {{100, 100, 100, 700}}));
}

TEST(Geometry, MappingMatchesEachRotation) {
  struct R {
    int rotation;
    float vx, vy;
  };
  // The page-space point (10, 20) on a page 300 wide and 400 high.
  for (const R& r : {R{0, 10, 20}, R{90, 380, 10}, R{180, 290, 380}, R{270, 20, 290},
                     R{-90, 20, 290}, R{450, 380, 10}}) {
    // Angles outside 0 to 270 wrap round: -90 must match 270, and 450 must match 90.
    const auto g = make_geometry(r.rotation, 300, 400);
    const fz_point p = g.to_visible({10, 20});
    EXPECT_FLOAT_EQ(p.x, r.vx) << r.rotation;
    EXPECT_FLOAT_EQ(p.y, r.vy) << r.rotation;
    const fz_rect back = g.visible_rect_to_page(fz_make_rect(p.x, p.y, p.x + 1, p.y + 1));
    // The unit square starts at the mapped point, but a turn can put that point on either side of
    // the page rectangle: x spans 10 to 11 unrotated and 9 to 10 at 180. Both bounds are therefore
    // tested, with slack for float rounding.
    EXPECT_LE(back.x0, 10.001f);
    EXPECT_GE(back.x1, 9.999f);
  }
}

}  // namespace

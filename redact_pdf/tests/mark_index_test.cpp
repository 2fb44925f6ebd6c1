// The grid of marks answers as a look at every mark would, at cell edges too.
#include "mark_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

// Closed comparison: touching the mark's edge still counts as inside. A rectangle without area is
// allowed too, which is how the test asks about a single point.
bool inside(const fz_rect& m, const fz_rect& r) {
  return m.x0 <= r.x0 && m.y0 <= r.y0 && r.x1 <= m.x1 && r.y1 <= m.y1;
}
// Strict comparison: the common part must have area, so touching edges give false, and so does a
// query of zero width or height.
bool overlap(const fz_rect& m, const fz_rect& r) {
  return std::min(m.x1, r.x1) > std::max(m.x0, r.x0) && std::min(m.y1, r.y1) > std::max(m.y0, r.y0);
}

TEST(MarkIndex, AnswersAsEveryMarkLookedAtWould) {
  // The seed is fixed, so the mark count and query number in a failure message lead back to the
  // same rectangles.
  std::mt19937 random(7);
  // Coordinates on a coarse grid, so that queries fall on mark and cell edges often.
  auto at = [&](int n) { return float(std::uniform_int_distribution<int>(0, n)(random)) * 5; };
  for (const int count : {1, 2, 7, 100, 1000}) {
    std::vector<fz_rect> marks;
    for (int i = 0; i < count; ++i) {
      const float x = at(200), y = at(200);
      // Corners in either order, as callers may hand them.
      marks.push_back(i % 2 ? fz_rect{x, y, x + at(20), y + at(20)}
                            : fz_rect{x + at(20), y + at(20), x, y});
    }
    // The expected answers use marks with their corners put in order, while the index gets the raw
    // list and has to order them itself.
    std::vector<fz_rect> normal;
    for (const fz_rect& m : marks)
      normal.push_back({std::min(m.x0, m.x1), std::min(m.y0, m.y1), std::max(m.x0, m.x1),
                        std::max(m.y0, m.y1)});
    const redact::MarkIndex index(marks);
    for (int q = 0; q < 2000; ++q) {
      // Query corners run from -20 to 1030 and sides from 0 to 40, while marks can reach from 0 to
      // 1100. So some queries lie partly or wholly before the first mark, and some have no area.
      const float x = at(210) - 20, y = at(210) - 20;
      const fz_rect r{x, y, x + at(8), y + at(8)};
      const fz_point p{x, y};
      bool contains = false, overlaps = false, holds = false;
      for (const fz_rect& m : normal) {
        contains = contains || inside(m, r);
        overlaps = overlaps || overlap(m, r);
        holds = holds || inside(m, {p.x, p.y, p.x, p.y});
      }
      ASSERT_EQ(index.one_contains(r), contains) << count << " marks, query " << q;
      ASSERT_EQ(index.any_overlaps(r), overlaps) << count << " marks, query " << q;
      const fz_rect* holder = index.holding(p);
      ASSERT_EQ(holder != nullptr, holds) << count << " marks, query " << q;
      // Several marks may hold the point. Which one comes back is left open, so the test only asks
      // that it does hold it.
      if (holder) {
        EXPECT_TRUE(inside(*holder, {p.x, p.y, p.x, p.y}));
      }
    }
  }
}

TEST(MarkIndex, NoMarksAndBrokenNumbersHoldNothing) {
  const redact::MarkIndex none({});
  EXPECT_FALSE(none.one_contains({0, 0, 1, 1}));
  EXPECT_FALSE(none.any_overlaps({0, 0, 1, 1}));
  EXPECT_EQ(none.holding({0, 0}), nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second mark has a NaN corner and is dropped when the index is built, which leaves a count
  // of one.
  const redact::MarkIndex some({{0, 0, 100, 100}, {nan, 0, 10, 10}});
  EXPECT_EQ(some.marks().size(), 1u);
  EXPECT_FALSE(some.one_contains({nan, 0, 1, 1}));
  EXPECT_FALSE(some.any_overlaps({0, nan, 1, 1}));
  EXPECT_EQ(some.holding({nan, 5}), nullptr);
  EXPECT_TRUE(some.one_contains({100, 100, 100, 100}));  // edges count
  EXPECT_FALSE(some.any_overlaps({100, 0, 200, 100}));   // sharing an edge is no area
}

}  // namespace

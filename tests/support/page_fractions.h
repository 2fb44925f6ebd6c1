#pragma once
// Rectangles in fractions of the displayed page: grown, shrunk, tested, and laid on a render.
#include <algorithm>
#include <cmath>
#include <vector>

#include "title_block_sheets.h"

namespace fixture {

inline PageFraction grown(const PageFraction& r, double by) {
  return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by};
}

inline bool contains(const PageFraction& r, double x, double y) {
  return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

inline bool any_contains(const std::vector<PageFraction>& rs, double x, double y) {
  return std::any_of(rs.begin(), rs.end(),
                     [&](const PageFraction& r) { return contains(r, x, y); });
}

inline std::vector<PageFraction> areas_of(const std::vector<ExpectedCover>& cover, double grow) {
  std::vector<PageFraction> out;
  for (const ExpectedCover& c : cover) out.push_back(grown(c.area, grow));
  return out;
}

// The pixels of a render of width x height that the rectangle touches, clipped to the render.
struct PixelSpan {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};
inline PixelSpan pixels_of(const PageFraction& r, int width, int height) {
  return {std::clamp(int(std::floor(r.x0 * width)), 0, width),
          std::clamp(int(std::floor(r.y0 * height)), 0, height),
          std::clamp(int(std::ceil(r.x1 * width)), 0, width),
          std::clamp(int(std::ceil(r.y1 * height)), 0, height)};
}

}  // namespace fixture

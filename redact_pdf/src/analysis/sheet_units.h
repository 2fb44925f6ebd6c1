#pragma once
// Lengths on a sheet's picture: the page's points as pixels, and the sizes drawings are made to.
#include <algorithm>
#include <cmath>

#include "sheet_raster.h"

namespace redact {

inline constexpr float kMillimetre = 72 / 25.4f;
inline constexpr float kThinLine = 2 * kMillimetre;  // a line, or a double line, between cells
inline constexpr double kBandLength = 0.8;           // a band runs along most of its edge

// At least one pixel.
inline int pixels(const SheetRaster& r, float points) {
  return std::max(1, int(std::lround(points * r.scale)));
}

// A thin line's width in pixels, at least four even on a small picture.
inline int thin_line(const SheetRaster& r) { return std::max(4, pixels(r, kThinLine)); }

}  // namespace redact

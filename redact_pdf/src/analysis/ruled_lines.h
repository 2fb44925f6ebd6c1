#pragma once
// The straight horizontal and vertical lines of a sheet's picture: what its boxes are ruled
// with. Lettering, hatching and curves mostly fall away; a filled area stays as a solid blob.
#include <cstdint>
#include <vector>

#include "sheet_raster.h"

namespace redact {

struct RuledLines {
  int width = 0, height = 0;
  // Per pixel: kRuled where a line runs, plus kLongAcross / kLongDown where that line is a
  // long one (two fifths of the sheet or more), such as the frame or the edge of a band.
  static constexpr uint8_t kRuled = 1, kLongAcross = 2, kLongDown = 4;
  std::vector<uint8_t> mask;

  uint8_t at(int x, int y) const { return mask[static_cast<size_t>(y) * width + x]; }
};

// Lines at least min_length pixels long; gaps of a pixel or two (a scan's breaks, a line drawn
// in pieces) are bridged.
RuledLines find_ruled_lines(const SheetRaster& sheet, int min_length);

}  // namespace redact

#pragma once
// The frame of a drawing sheet: the trimmed sheet's thin border, the thick frame inside it, and
// between them, on some sheets, the zone border with its grid letters and numbers.
#include "cad_pen.h"
#include "glyph_outlines.h"

namespace fixture {

inline constexpr double kMm = 72 / 25.4;  // points per millimetre

struct FrameLayout {
  double width = 0, height = 0;                     // the sheet as displayed, points
  double left = 0, right = 0, top = 0, bottom = 0;  // the frame's distance from the sheet's edge
  double border = 0;                     // the thin border's distance from the edge; 0 for none
  int zones_across = 0, zones_down = 0;  // 0 for no zone border
  // ASME numbers the zones from the lower right corner, ISO from the upper left.
  bool zones_from_lower_right = false;
  double frame_width = 2;  // points
};

// Draws border, zones and frame; returns the area inside the frame.
UserBox draw_frame(CadPen& pen, const FrameLayout& layout);

}  // namespace fixture

/*
 * Draws a sheet's frame from the outside in and hands back the inner box for the drawing itself.
 * The layout's margins give two boxes, the thin border and the thick frame, and zones and centring
 * marks fill the space between them. Both need the border, so a layout with border 0 gets the
 * thick frame alone.
 */
#include "drawing_frame.h"

#include <algorithm>
#include <string>

namespace fixture {

namespace {

// Zone marks: a tick across the margin at every zone boundary, the zone's letter or number
// centred between ticks, on all four sides.
void draw_zones(CadPen& pen, const FrameLayout& f, const UserBox& outer, const UserBox& frame) {
  // Zones divide the frame, not the border, so the ticks meet the frame's sides. A layout that
  // asks for zones must set both counts above 0.
  const double across = (frame.x1 - frame.x0) / f.zones_across;
  const double down = (frame.y1 - frame.y0) / f.zones_down;
  // Half the narrower of the left and bottom margins: with left 40, bottom 30 and border 10, the
  // letters are 10 points high.
  const double size = std::min(f.left - f.border, f.bottom - f.border) * 0.5;
  for (int i = 0; i <= f.zones_across; ++i) {
    const double x = frame.x0 + i * across;
    pen.line(x, outer.y0, x, frame.y0, 0.7);
    pen.line(x, frame.y1, x, outer.y1, 0.7);
    // There is one more tick than there are zones, so the last pass draws its ticks and no number.
    if (i == f.zones_across) break;
    const int n = f.zones_from_lower_right ? f.zones_across - i : i + 1;
    const double cx = x + across / 2;
    // Lowering the baseline by about a third of the size puts the middle of the characters, not
    // their feet, on the margin's centre line.
    pen.text_centred(cx, (outer.y0 + frame.y0) / 2 - size * 0.35, size, std::to_string(n));
    pen.text_centred(cx, (frame.y1 + outer.y1) / 2 - size * 0.35, size, std::to_string(n));
  }
  for (int j = 0; j <= f.zones_down; ++j) {
    const double y = frame.y0 + j * down;
    pen.line(outer.x0, y, frame.x0, y, 0.7);
    pen.line(frame.x1, y, outer.x1, y, 0.7);
    if (j == f.zones_down) break;
    const int from_top = f.zones_down - 1 - j;
    // Rows are counted from the bottom here. Of four rows, the lowest gets A when zones start at
    // the lower right, and D otherwise.
    const std::string letter(1, char('A' + (f.zones_from_lower_right ? j : from_top)));
    const double cy = y + down / 2 - size * 0.35;
    pen.text_centred((outer.x0 + frame.x0) / 2, cy, size, letter);
    pen.text_centred((frame.x1 + outer.x1) / 2, cy, size, letter);
  }
}

// Centring marks: short thick lines from the border into the frame at the middle of each side.
void draw_centring_marks(CadPen& pen, const UserBox& outer, const UserBox& frame) {
  const double cx = (frame.x0 + frame.x1) / 2, cy = (frame.y0 + frame.y1) / 2;
  const double reach = 5 * kMm;
  pen.line(cx, outer.y0, cx, frame.y0 + reach, 1.4);
  pen.line(cx, frame.y1 - reach, cx, outer.y1, 1.4);
  pen.line(outer.x0, cy, frame.x0 + reach, cy, 1.4);
  pen.line(frame.x1 - reach, cy, outer.x1, cy, 1.4);
}

}  // namespace

UserBox draw_frame(CadPen& pen, const FrameLayout& f) {
  const UserBox frame{f.left, f.bottom, f.width - f.right, f.height - f.top};
  if (f.border > 0) {
    const UserBox outer{f.border, f.border, f.width - f.border, f.height - f.border};
    pen.rect(outer.x0, outer.y0, outer.x1, outer.y1, 0.5);
    if (f.zones_across > 0) draw_zones(pen, f, outer, frame);
    draw_centring_marks(pen, outer, frame);
  }
  // Drawn last, the thick frame covers the inner ends of the zone ticks.
  pen.rect(frame.x0, frame.y0, frame.x1, frame.y1, f.frame_width);
  return frame;
}

}  // namespace fixture

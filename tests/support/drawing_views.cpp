/*
 * Fills a given box with one of three kinds of drawing: views of a machined part, a floor plan or
 * a wiring schematic. Positions are mostly fractions of the box, while lettering sizes are clamped
 * so that they stay within limits on very small or large sheets. Nearly all of it goes through the
 * pen's own calls and so takes on its line and text styles; the door swings and window openings
 * are raw content and look the same in each style. Some titles and dimensions lie outside the box,
 * so the caller needs room around it.
 */
#include "drawing_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pdf_builder.h"

namespace fixture {

namespace {

// 45-degree hatching clipped to the rectangle, as sections are drawn.
void hatch(CadPen& pen, const UserBox& r, double spacing, double width) {
  const double height = r.y1 - r.y0;
  // Here c is the x where a hatch line would cross the bottom edge. Starting one height to the
  // left reaches the upper left corner. In a box 10 wide and 4 high, c = -1 gives a line from (0,
  // 1) to (3, 4), and c = 8 one from (8, 0) to (10, 2).
  for (double c = r.x0 - height; c < r.x1; c += spacing) {
    const double xs = std::max(c, r.x0), xe = std::min(c + height, r.x1);
    // A line that only touches a corner has xs equal to xe and is left out, as is c = -4 in that
    // box.
    if (xs < xe) pen.line(xs, r.y0 + (xs - c), xe, r.y0 + (xe - c), width);
  }
}

// The tip is at (x, y) and (dx, dy) must have length 1, since it scales the head directly. Size 6
// gives a head 6 long and 4 wide at its base.
void arrow_head(CadPen& pen, double x, double y, double dx, double dy, double size) {
  const double nx = -dy * size / 3, ny = dx * size / 3;
  pen.fill_polygon(
      {{x, y}, {x - dx * size + nx, y - dy * size + ny}, {x - dx * size - nx, y - dy * size - ny}});
}

// A horizontal dimension between xa and xb, its line at height yd, its extension lines from
// the object's edge at y_object.
void dimension_across(CadPen& pen, double xa, double xb, double y_object, double yd, double size,
                      const std::string& value) {
  const double w = 0.35, gap = size * 0.3, over = size * 0.4;
  // The sign lets the dimension lie on either side of the object. With the edge at 100, the line
  // at 80 and size 10, the extension lines run from 97 to 76: a gap at the object and a little
  // beyond the dimension line.
  const double dir = yd < y_object ? -1 : 1;
  pen.line(xa, y_object + dir * gap, xa, yd + dir * over, w);
  pen.line(xb, y_object + dir * gap, xb, yd + dir * over, w);
  pen.line(xa, yd, xb, yd, w);
  // The arrows point outwards with their tips on the extension lines, which needs xa to be the
  // smaller value.
  arrow_head(pen, xa, yd, -1, 0, size * 0.8);
  arrow_head(pen, xb, yd, 1, 0, size * 0.8);
  // The value is lettered as given and not worked out from the drawn length, so the two can differ
  // in scale.
  pen.text_centred((xa + xb) / 2, yd + size * 0.3, size, value);
}

// A vertical dimension, its text reading bottom to top left of the line.
void dimension_up(CadPen& pen, double ya, double yb, double x_object, double xd, double size,
                  const std::string& value) {
  const double w = 0.35, gap = size * 0.3, over = size * 0.4;
  const double dir = xd < x_object ? -1 : 1;
  pen.line(x_object + dir * gap, ya, xd + dir * over, ya, w);
  pen.line(x_object + dir * gap, yb, xd + dir * over, yb, w);
  pen.line(xd, ya, xd, yb, w);
  arrow_head(pen, xd, ya, 0, -1, size * 0.8);
  arrow_head(pen, xd, yb, 0, 1, size * 0.8);
  // Turned text runs upwards from its start, so half its width is taken from the middle height.
  // Its letters stand to the left of the baseline, which leaves the gap of 0.3 sizes between text
  // and line.
  pen.text(xd - size * 0.3, (ya + yb) / 2 - pen.text_width(value, size) / 2, size, value, 90);
}

void centre_cross(CadPen& pen, double cx, double cy, double reach) {
  // Dash and gap add up to a third of reach, so each line has six dashes, and one starts at the
  // centre. With reach 12 they start at -12, -8, -4, 0, 4 and 8, each 3 long.
  pen.dashed(cx - reach, cy, cx + reach, cy, 0.35, reach / 4, reach / 12);
  pen.dashed(cx, cy - reach, cx, cy + reach, 0.35, reach / 4, reach / 12);
}

void notes(CadPen& pen, double x, double y, double size) {
  static const char* const lines[] = {
      "NOTES:", "1. ALL DIMENSIONS IN MILLIMETRES.", "2. BREAK ALL SHARP EDGES 0.5 X 45.",
      "3. SURFACE FINISH Ra 3.2 UNLESS SHOWN.", "4. MATERIAL CERTIFICATE REQUIRED."};
  for (const char* l : lines) {
    pen.text(x, y, size, l);
    y -= size * 1.6;
  }
}

}  // namespace

void draw_part_views(CadPen& pen, const UserBox& a) {
  const double w = a.x1 - a.x0, h = a.y1 - a.y0;
  // A shorter side of 1000 points gives 18; one of 300 would give 5.4 and is raised to 6.
  const double size = std::clamp(std::min(w, h) * 0.018, 6.0, 28.0);
  const double thick = std::max(1.0, size * 0.12);
  // Front view: a flanged plate with a stepped top and three holes.
  const UserBox front{a.x0 + 0.08 * w, a.y0 + 0.42 * h, a.x0 + 0.42 * w, a.y0 + 0.82 * h};
  const double fw = front.x1 - front.x0, fh = front.y1 - front.y0;
  // The outline is six separate lines, not one polygon, because fill_polygon would paint the plate
  // solid. The step lies at 65% of the width and 70% of the height.
  pen.line(front.x0, front.y0, front.x1, front.y0, thick);
  pen.line(front.x1, front.y0, front.x1, front.y0 + 0.7 * fh, thick);
  pen.line(front.x1, front.y0 + 0.7 * fh, front.x0 + 0.65 * fw, front.y0 + 0.7 * fh, thick);
  pen.line(front.x0 + 0.65 * fw, front.y0 + 0.7 * fh, front.x0 + 0.65 * fw, front.y1, thick);
  pen.line(front.x0 + 0.65 * fw, front.y1, front.x0, front.y1, thick);
  pen.line(front.x0, front.y1, front.x0, front.y0, thick);
  for (const double fx : {0.2, 0.45, 0.82}) {
    // The third hole is right of the step, where the plate is only 0.7 of its height, so the
    // holes' common height must stay well below that.
    const double cx = front.x0 + fx * fw, cy = front.y0 + 0.35 * fh, r = 0.06 * fw;
    pen.circle(cx, cy, r, thick);
    pen.circle(cx, cy, r * 0.6, thick * 0.5);
    centre_cross(pen, cx, cy, r * 1.5);
  }
  dimension_across(pen, front.x0, front.x1, front.y0, front.y0 - 0.08 * h, size, "240");
  // The lettered 156 is 0.65 of the 240 above, the same share as the step; change them together.
  dimension_across(pen, front.x0, front.x0 + 0.65 * fw, front.y1, front.y1 + 0.06 * h, size, "156");
  dimension_up(pen, front.y0, front.y1, front.x0, front.x0 - 0.05 * w, size, "120");

  // Section A-A: the plate cut through a hole, hatched either side of it.
  const UserBox section{a.x0 + 0.5 * w, a.y0 + 0.42 * h, a.x0 + 0.6 * w, a.y0 + 0.82 * h};
  const double sh = section.y1 - section.y0, hole = 0.25 * sh;
  // The section has the front view's bottom, top and hole fraction, so its hole lines up with the
  // holes there.
  const double hole_y = section.y0 + 0.35 * sh;
  pen.rect(section.x0, section.y0, section.x1, section.y1, thick);
  // The hatching stops at the hole's lower edge and starts again at its upper edge, as the hole
  // itself is not cut material.
  hatch(pen, {section.x0, section.y0, section.x1, hole_y - hole / 2}, size * 0.6, 0.35);
  hatch(pen, {section.x0, hole_y + hole / 2, section.x1, section.y1}, size * 0.6, 0.35);
  pen.line(section.x0, hole_y - hole / 2, section.x1, hole_y - hole / 2, thick * 0.5);
  pen.line(section.x0, hole_y + hole / 2, section.x1, hole_y + hole / 2, thick * 0.5);
  pen.dashed(section.x0 - 0.02 * w, hole_y, section.x1 + 0.02 * w, hole_y, 0.35, size, size / 3);
  pen.text_centred((section.x0 + section.x1) / 2, section.y1 + 0.04 * h, size * 1.3, "SECTION A-A");
  dimension_across(pen, section.x0, section.x1, section.y0, section.y0 - 0.08 * h, size, "18");

  // Side view: a boss with a bore, seen from the right.
  const double cx = a.x0 + 0.8 * w, cy = a.y0 + 0.62 * h, r = std::min(0.12 * w, 0.2 * h);
  pen.circle(cx, cy, r, thick);
  pen.circle(cx, cy, r * 0.45, thick);
  centre_cross(pen, cx, cy, r * 1.2);
  // Six holes at steps of 60 degrees lie on a circle of 0.75 r, which agrees with the lettered 72
  // and 96.
  for (int i = 0; i < 6; ++i) {
    const double t = i * M_PI / 3;
    pen.circle(cx + 0.75 * r * std::cos(t), cy + 0.75 * r * std::sin(t), 0.07 * r, thick * 0.5);
  }
  pen.dashed(cx - 0.75 * r, cy - 0.75 * r, cx + 0.75 * r, cy + 0.75 * r, 0.35, size, size / 3);
  dimension_across(pen, cx - r, cx + r, cy - r, cy - r - 0.07 * h, size, "DIA 96");
  pen.text(cx - 0.1 * r, cy + 1.1 * r, size, "6X M8 EQ SP ON PCD 72");
  // The leader ends inside the hole at 60 degrees, whose centre is at about (0.375 r, 0.65 r) from
  // the middle.
  pen.line(cx - 0.05 * r, cy + 1.07 * r, cx + 0.33 * r, cy + 0.62 * r, 0.35);

  notes(pen, a.x0 + 0.05 * w, a.y0 + 0.25 * h, size);
}

void draw_floor_plan(CadPen& pen, const UserBox& a) {
  const double w = a.x1 - a.x0, h = a.y1 - a.y0;
  // Walls are 1.2% of the shorter side but at least 4 points, which also leaves height for the
  // window openings cut out below. A side of 1000 gives 12 and inner walls of 5.4.
  const double wall = std::max(4.0, 0.012 * std::min(w, h)), inner = wall * 0.45;
  const double size = std::clamp(std::min(w, h) * 0.016, 6.0, 20.0);
  // Outer walls drawn solid (poché), the right one a thick line down the whole area.
  pen.fill_rect(a.x0, a.y0, a.x1, a.y0 + wall);
  pen.fill_rect(a.x0, a.y1 - wall, a.x1, a.y1);
  pen.fill_rect(a.x0, a.y0, a.x0 + wall, a.y1);
  pen.fill_rect(a.x1 - wall, a.y0, a.x1, a.y1);
  // Interior walls and the rooms they make.
  const double xs[] = {a.x0 + 0.32 * w, a.x0 + 0.6 * w};
  const double ym = a.y0 + 0.45 * h;
  for (const double x : xs) pen.fill_rect(x - inner / 2, a.y0, x + inner / 2, a.y1);
  pen.fill_rect(a.x0, ym - inner / 2, a.x1, ym + inner / 2);
  static const char* const rooms[] = {"LIVING",    "KITCHEN", "STUDY",
                                      "BEDROOM 1", "BATH",    "BEDROOM 2"};
  int n = 0;
  // The upper row comes first and each row runs left to right, the order of the names in rooms.
  // Two rows of three use up all six, so another row or column needs more names.
  for (const double fy : {0.72, 0.22}) {
    double left = a.x0;
    for (const double right : {xs[0], xs[1], a.x1}) {
      const double cx = (left + right) / 2, cy = a.y0 + fy * h;
      pen.text_centred(cx, cy, size * 1.2, rooms[n++]);
      pen.text_centred(cx, cy - size * 1.6, size * 0.8, "FFL +0.150");
      // A door: its leaf and swing beside the interior wall.
      const double door = std::min(0.08 * w, 0.1 * h), hinge_x = left + wall + 0.1 * (right - left);
      pen.line(hinge_x, ym + inner / 2, hinge_x, ym + inner / 2 + door, 0.7);
      // The swing is a quarter circle as one curve, from the open side of the doorway to the tip
      // of the leaf, with its control points 0.55 of the door's width along the tangents.
      pen.raw("0.35 w " + pdf_number(hinge_x + door) + " " + pdf_number(ym + inner / 2) + " m " +
              pdf_number(hinge_x + door) + " " + pdf_number(ym + inner / 2 + 0.55 * door) + " " +
              pdf_number(hinge_x + 0.55 * door) + " " + pdf_number(ym + inner / 2 + door) + " " +
              pdf_number(hinge_x) + " " + pdf_number(ym + inner / 2 + door) + " c S\n");
      left = right;
    }
  }
  // Windows in the outer walls: three thin lines across a gap.
  for (const double fx : {0.15, 0.45, 0.78}) {
    const double x0 = a.x0 + fx * w, x1 = x0 + 0.08 * w;
    pen.fill_rect(x0, a.y1 - wall, x1, a.y1);
    // The white box is half a point short of the wall's faces on both sides, so a thin black edge
    // remains. The closing 0 g sets the fill back to black; without it, later filled shapes and
    // text would be white.
    pen.raw("1 g " + pdf_number(x0) + " " + pdf_number(a.y1 - wall + 0.5) + " " +
            pdf_number(x1 - x0) + " " + pdf_number(wall - 1) + " re f 0 g\n");
    for (const double t : {0.2, 0.5, 0.8}) pen.line(x0, a.y1 - wall * t, x1, a.y1 - wall * t, 0.35);
  }
  // A dimension chain below the plan.
  const double yd = a.y0 - 0.04 * h;
  double left = a.x0;
  for (const double right : {xs[0], xs[1], a.x1}) {
    pen.line(left, yd, right, yd, 0.35);
    pen.line(left - size * 0.4, yd - size * 0.4, left + size * 0.4, yd + size * 0.4, 0.7);
    // The number is the span in points times 12 with the fraction dropped: 100.9 points are
    // lettered 1210.
    pen.text_centred((left + right) / 2, yd + size * 0.3, size,
                     std::to_string(int((right - left) * 12)));
    left = right;
  }
  // Each pass ticks only the left end of its span, so the chain's right end, now held in left,
  // still needs its own.
  pen.line(left - size * 0.4, yd - size * 0.4, left + size * 0.4, yd + size * 0.4, 0.7);
  pen.text(a.x0, a.y1 + size * 0.8, size * 1.5, "GROUND FLOOR PLAN  1:50");
}

void draw_schematic(CadPen& pen, const UserBox& a) {
  const double w = a.x1 - a.x0, h = a.y1 - a.y0;
  const double size = std::clamp(std::min(w, h) * 0.014, 5.0, 14.0);
  const double box_w = 0.09 * w;
  const double columns[] = {a.x0 + 0.05 * w, a.x0 + 0.38 * w, a.x1 - box_w};
  const int rows = 12;
  // Each row keeps 30% of its pitch free, half above and half below the box. With h = 1200 the
  // pitch is 100, the box 70 high and the margins 15.
  const double pitch = h / rows, box_h = pitch * 0.7;
  for (int c = 0; c < 3; ++c) {
    const double x0 = columns[c];
    for (int r = 0; r < rows; ++r) {
      const double y0 = a.y1 - (r + 1) * pitch + (pitch - box_h) / 2;
      pen.rect(x0, y0, x0 + box_w, y0 + box_h, 0.7);
      // The letter follows the column and the number the row, so the tags run from K1 to M12
      // without repeating.
      const std::string tag = std::string(1, char('K' + c)) + std::to_string(r + 1);
      pen.text(x0 + 0.08 * box_w, y0 + box_h * 0.55, size, tag);
      pen.text(x0 + 0.08 * box_w, y0 + box_h * 0.15, size * 0.7, c == 2 ? "24VDC" : "RELAY");
      // Terminals on both sides and the wire to the next column.
      for (const double t : {0.3, 0.7}) {
        const double y = y0 + t * box_h;
        pen.circle(x0, y, size * 0.2, 0.5);
        pen.circle(x0 + box_w, y, size * 0.2, 0.5);
        // The last column has no neighbour to its right, and columns[c + 1] would read past the
        // array.
        if (c < 2) {
          // The vertical run lies midway between the columns, shifted by 0.2 sizes to the left or
          // right, so that a box's two wires do not fall on one line.
          const double next = columns[c + 1], bend = (x0 + box_w + next) / 2 + (t - 0.5) * size;
          // The wire goes to the same terminal three rows further down, wrapping round at the end:
          // row index 0 leads to 3, and 9 to 0. Each box in the next column is reached from
          // exactly one box.
          const double ny = a.y1 - ((r + 3) % rows + 1) * pitch + (pitch - box_h) / 2 + t * box_h;
          pen.line(x0 + box_w, y, bend, y, 0.5);
          pen.line(bend, y, bend, ny, 0.5);
          pen.line(bend, ny, next, ny, 0.5);
        }
      }
    }
  }
  // Power rails along the left.
  pen.line(a.x0 + 0.01 * w, a.y0, a.x0 + 0.01 * w, a.y1, 1.4);
  pen.line(a.x0 + 0.025 * w, a.y0, a.x0 + 0.025 * w, a.y1, 1.4);
  pen.text(a.x0 + 0.03 * w, a.y1 + size * 0.6, size, "L+ 24V / M 0V");
}

}  // namespace fixture

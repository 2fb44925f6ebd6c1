/*
 * Turns drawing calls into PDF content operators, appended to one string that only grows, so the
 * order of calls is the order of painting. The line style given at construction decides whether
 * lines, rectangles and circles become stroked paths or filled shapes of the same outline; the
 * text style does the same for lettering. Dashes are built from single lines and centred text from
 * measured text, so both follow these styles without a branch of their own.
 */
#include "cad_pen.h"

#include <algorithm>
#include <cmath>

#include "glyph_outlines.h"
#include "pdf_builder.h"

namespace fixture {

namespace {

// A quarter circle as a cubic Bézier: the control points lie this far along the tangents.
constexpr double kArc = 0.5523;

std::string point(double x, double y) { return pdf_number(x) + " " + pdf_number(y); }

std::string circle_path(double cx, double cy, double r) {
  const double k = kArc * r;
  std::string p = point(cx + r, cy) + " m ";
  p += point(cx + r, cy + k) + " " + point(cx + k, cy + r) + " " + point(cx, cy + r) + " c ";
  p += point(cx - k, cy + r) + " " + point(cx - r, cy + k) + " " + point(cx - r, cy) + " c ";
  p += point(cx - r, cy - k) + " " + point(cx - k, cy - r) + " " + point(cx, cy - r) + " c ";
  p += point(cx + k, cy - r) + " " + point(cx + r, cy - k) + " " + point(cx + r, cy) + " c h ";
  return p;
}

}  // namespace

void CadPen::line(double x0, double y0, double x1, double y1, double width) {
  if (lines_ == LineStyle::stroked) {
    // Butt caps end the stroke exactly at the end points, which matches the filled form below.
    content_ += "0 J " + fixture::line(x0, y0, x1, y1, width);
    return;
  }
  const double length = std::hypot(x1 - x0, y1 - y0);
  // A segment without length has no direction, and the division below would give no usable
  // corners.
  if (length == 0) return;
  // The stroke's outline: the segment widened by half the width on each side (butt ends).
  const double nx = -(y1 - y0) / length * width / 2, ny = (x1 - x0) / length * width / 2;
  // From (0, 0) to (10, 0) with width 2, the offset is (0, 1) and the corners are (0, 1), (10, 1),
  // (10, -1) and (0, -1).
  fill_polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

void CadPen::dashed(double x0, double y0, double x1, double y1, double width, double dash,
                    double gap) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  if (length == 0) return;
  const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
  // The last dash is cut at the end point: length 9 with dash 4 and gap 2 gives 0 to 4 and 6 to 9.
  // The sum of dash and gap must be above 0, or the loop would not advance.
  for (double at = 0; at < length; at += dash + gap) {
    const double end = std::min(length, at + dash);
    line(x0 + ux * at, y0 + uy * at, x0 + ux * end, y0 + uy * end, width);
  }
}

void CadPen::rect(double x0, double y0, double x1, double y1, double width) {
  if (lines_ == LineStyle::stroked) {
    content_ += "0 j " + rect_stroke(x0, y0, x1 - x0, y1 - y0, width);
    return;
  }
  // Four bars that overlap at the corners, as a mitred outline looks.
  const double h = width / 2;
  fill_rect(x0 - h, y0 - h, x1 + h, y0 + h);
  fill_rect(x0 - h, y1 - h, x1 + h, y1 + h);
  fill_rect(x0 - h, y0 - h, x0 + h, y1 + h);
  fill_rect(x1 - h, y0 - h, x1 + h, y1 + h);
}

void CadPen::circle(double cx, double cy, double r, double width) {
  if (lines_ == LineStyle::stroked) {
    content_ += pdf_number(width) + " w " + circle_path(cx, cy, r) + "S\n";
    return;
  }
  // Both circles run the same way round, so the nonzero rule would fill the whole disc; the
  // even-odd f* leaves a ring. Radius 10 and width 2 give circles of 11 and 9.
  content_ += circle_path(cx, cy, r + width / 2) + circle_path(cx, cy, r - width / 2) + "f*\n";
}

void CadPen::fill_rect(double x0, double y0, double x1, double y1) {
  content_ += fixture::rect_fill(x0, y0, x1 - x0, y1 - y0);
}

void CadPen::fill_polygon(const std::vector<std::pair<double, double>>& corners) {
  for (size_t i = 0; i < corners.size(); ++i)
    content_ += point(corners[i].first, corners[i].second) + (i == 0 ? " m " : " l ");
  content_ += "h f\n";
}

void CadPen::text(double x, double y, double size, const std::string& s, int turn) {
  const Lettering at{x, y, size, turn};
  // Real text treats a turn other than 0 as a quarter turn: the matrix 0 1 -1 0 sends the baseline
  // up the page. The page that uses the content must have a font resource named F1.
  switch (text_) {
    case TextStyle::real:
      if (turn == 0)
        content_ += fixture::text(x, y, size, s);
      else
        content_ += "BT /F1 " + pdf_number(size) + " Tf 0 1 -1 0 " + point(x, y) + " Tm (" +
                    escape(s) + ") Tj ET\n";
      return;
    case TextStyle::filled_outlines:
      content_ += filled_lettering(ctx_, s, at);
      return;
    case TextStyle::stroked_outlines:
      content_ += stroked_lettering(ctx_, s, at, 0.07 * size);
      return;
  }
}

void CadPen::text_centred(double cx, double y, double size, const std::string& s) {
  text(cx - text_width(s, size) / 2, y, size, s);
}

double CadPen::text_width(const std::string& s, double size) const {
  // The measure does not depend on the text style, so centred lettering starts at the same x in
  // each style.
  return lettering_width(ctx_, s, size);
}

}  // namespace fixture

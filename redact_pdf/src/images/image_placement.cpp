#include "image_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace redact {

namespace {

struct Point {
  double x, y;
};

// A convex polygon of at most 8 corners: a quadrilateral clipped by four half-planes.
struct Polygon {
  Point p[8];
  int n = 0;
};

// Keeps the part of the polygon where inside(point) holds; `cross` finds where an edge leaves.
template <typename Inside, typename Cross>
Polygon clipped(const Polygon& in, Inside inside, Cross cross) {
  Polygon out;
  for (int i = 0; i < in.n; ++i) {
    const Point a = in.p[i], b = in.p[(i + 1) % in.n];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.p[out.n++] = a;
    if (ia != ib) out.p[out.n++] = cross(a, b);
  }
  return out;
}

Polygon clip_x(const Polygon& in, double limit, bool keep_below) {
  return clipped(
      in, [&](Point q) { return keep_below ? q.x <= limit : q.x >= limit; },
      [&](Point a, Point b) {
        const double t = (limit - a.x) / (b.x - a.x);
        return Point{limit, a.y + t * (b.y - a.y)};
      });
}

Polygon clip_y(const Polygon& in, double limit, bool keep_below) {
  return clipped(
      in, [&](Point q) { return keep_below ? q.y <= limit : q.y >= limit; },
      [&](Point a, Point b) {
        const double t = (limit - a.y) / (b.y - a.y);
        return Point{a.x + t * (b.x - a.x), limit};
      });
}

double area(const Polygon& poly) {
  double twice = 0;
  for (int i = 0; i < poly.n; ++i) {
    const Point a = poly.p[i], b = poly.p[(i + 1) % poly.n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

// The x extent of the polygon between the lines y = top and y = bottom; false when it has none.
bool extent_in_band(const Polygon& poly, double top, double bottom, double* x0, double* x1) {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int i = 0; i < poly.n; ++i) {
    const Point a = poly.p[i], b = poly.p[(i + 1) % poly.n];
    if (a.y >= top && a.y <= bottom) {
      lo = std::min(lo, a.x);
      hi = std::max(hi, a.x);
    }
    for (const double line : {top, bottom}) {
      if ((a.y - line) * (b.y - line) >= 0) continue;  // the edge does not cross the line
      const double x = a.x + (line - a.y) * (b.x - a.x) / (b.y - a.y);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  if (!(lo < hi)) return false;
  *x0 = lo;
  *x1 = hi;
  return true;
}

}  // namespace

ImagePlacement::ImagePlacement(fz_matrix ctm) : m_{ctm.a, ctm.b, ctm.c, ctm.d, ctm.e, ctm.f} {}

fz_rect ImagePlacement::bounds() const {
  return fz_transform_rect(fz_unit_rect, fz_make_matrix(float(m_[0]), float(m_[1]), float(m_[2]),
                                                        float(m_[3]), float(m_[4]), float(m_[5])));
}

double ImagePlacement::area_within(fz_rect box) const {
  Polygon poly;
  const double a = m_[0], b = m_[1], c = m_[2], d = m_[3], e = m_[4], f = m_[5];
  poly.n = 4;
  poly.p[0] = {e, f};
  poly.p[1] = {a + e, b + f};
  poly.p[2] = {a + c + e, b + d + f};
  poly.p[3] = {c + e, d + f};
  poly = clip_x(poly, box.x0, false);
  poly = clip_x(poly, box.x1, true);
  poly = clip_y(poly, box.y0, false);
  poly = clip_y(poly, box.y1, true);
  return area(poly);
}

std::vector<PixelSpan> ImagePlacement::pixels_under(fz_rect mark, int w, int h) const {
  std::vector<PixelSpan> spans;
  const double a = m_[0], b = m_[1], c = m_[2], d = m_[3], e = m_[4], f = m_[5];
  const double det = a * d - b * c;
  if (w <= 0 || h <= 0 || !std::isfinite(det) || std::abs(det) < 1e-12) return spans;
  // PDF user space -> unit square -> pixels (row 0 at the top of the square).
  const auto to_pixel = [&](double x, double y) {
    const double px = x - e, py = y - f;
    const double u = (d * px - c * py) / det, v = (a * py - b * px) / det;
    return Point{u * w, (1 - v) * h};
  };
  Polygon mark_poly;
  mark_poly.n = 4;
  mark_poly.p[0] = to_pixel(mark.x0, mark.y0);
  mark_poly.p[1] = to_pixel(mark.x1, mark.y0);
  mark_poly.p[2] = to_pixel(mark.x1, mark.y1);
  mark_poly.p[3] = to_pixel(mark.x0, mark.y1);
  double top = std::numeric_limits<double>::infinity(), bottom = -top;
  for (int i = 0; i < 4; ++i) {
    top = std::min(top, mark_poly.p[i].y);
    bottom = std::max(bottom, mark_poly.p[i].y);
  }
  if (!(top < bottom)) return spans;
  const int first = static_cast<int>(std::max(0.0, std::floor(top)));
  const int last = static_cast<int>(std::min(double(h), std::ceil(bottom)));  // exclusive
  for (int row = first; row < last; ++row) {
    double x0 = 0, x1 = 0;
    if (!extent_in_band(mark_poly, std::max<double>(row, top), std::min<double>(row + 1, bottom),
                        &x0, &x1))
      continue;
    const int from = static_cast<int>(std::max(0.0, std::floor(x0)));
    const int to = static_cast<int>(std::min(double(w), std::ceil(x1)));
    if (from < to) spans.push_back({row, from, to});
  }
  return spans;
}

}  // namespace redact

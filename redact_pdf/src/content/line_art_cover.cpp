#include "line_art_cover.h"

#include <algorithm>
#include <cmath>

namespace redact {

namespace {
// A zero-width line is as thin as the device allows; allow for a one-point wide one.
constexpr float kHairlineReach = 0.5f;
constexpr int kSquareCap = 2;
constexpr int kMiterJoin = 0;
}  // namespace

void SubpathBox::point(fz_point p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    finite = false;
    return;
  }
  if (!any) {
    rect = {p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  rect.x0 = std::min(rect.x0, p.x);
  rect.y0 = std::min(rect.y0, p.y);
  rect.x1 = std::max(rect.x1, p.x);
  rect.y1 = std::max(rect.y1, p.y);
}

void SubpathBox::segment(fz_point from, fz_point to) {
  if (from.x != to.x && from.y != to.y) axis_aligned = false;
}

fz_point stroke_reach(const LineState& stroke, fz_matrix ctm, bool axis_aligned) {
  const float half = std::fabs(stroke.line_width) / 2;
  if (half == 0) return {kHairlineReach, kHairlineReach};
  // Round pieces reach half the width in every direction; square caps and miter joins reach
  // further along a diagonal, a miter at most the limit times half the width.
  float factor = 1;
  if (stroke.line_cap == kSquareCap) factor = std::max(factor, std::sqrt(2.0f));
  if (stroke.line_join == kMiterJoin) factor = std::max(factor, stroke.miter_limit);
  // A disc of radius r maps to an ellipse reaching r * |row| along each page axis.
  fz_point reach = {factor * half * std::hypot(ctm.a, ctm.c),
                    factor * half * std::hypot(ctm.b, ctm.d)};
  if (axis_aligned) {
    // The stroke of such a path lies within a square of half the width around its points.
    reach.x = std::min(reach.x, half * (std::fabs(ctm.a) + std::fabs(ctm.c)));
    reach.y = std::min(reach.y, half * (std::fabs(ctm.b) + std::fabs(ctm.d)));
  }
  return reach;
}

bool is_covered(const SubpathBox& box, const LineState* stroke, fz_matrix ctm,
                const MarkIndex& marks) {
  if (!box.any || !box.finite) return false;
  fz_rect r = box.rect;
  if (stroke) {
    const fz_point reach = stroke_reach(*stroke, ctm, box.axis_aligned);
    if (!std::isfinite(reach.x) || !std::isfinite(reach.y)) return false;
    r.x0 -= reach.x;
    r.x1 += reach.x;
    r.y0 -= reach.y;
    r.y1 += reach.y;
  }
  return marks.one_contains(r);
}

}  // namespace redact

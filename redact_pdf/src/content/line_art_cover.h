#pragma once
// When a subpath of line art counts as entirely covered by a mark: its painted area, from its
// points and the stroke around them, lies inside one mark.
#include <mupdf/fitz.h>

#include "mark_index.h"

namespace redact {

// The part of the graphics state that decides where a path paints.
struct LineState {
  fz_matrix ctm = fz_identity;  // user space -> the stream's base space
  float line_width = 1;
  int line_cap = 0;   // PDF numbering: 0 butt, 1 round, 2 square
  int line_join = 0;  // 0 miter, 1 round, 2 bevel
  float miter_limit = 10;
};

// One subpath's points in page space, and whether all its segments run horizontally or
// vertically in user space (its stroke then stays within half the width of its points).
struct SubpathBox {
  fz_rect rect = {0, 0, 0, 0};
  bool any = false;
  bool finite = true;
  bool axis_aligned = true;

  void point(fz_point page_point);           // already transformed to page space
  void segment(fz_point from, fz_point to);  // user space, for the direction only
  void curve() { axis_aligned = false; }
};

// How far the stroke reaches beyond the points, in page space along x and y.
fz_point stroke_reach(const LineState& stroke, fz_matrix ctm, bool axis_aligned);

// stroke: NULL for a fill. ctm: user space -> the marks' space. Never throws.
bool is_covered(const SubpathBox& box, const LineState* stroke, fz_matrix ctm,
                const MarkIndex& marks);

}  // namespace redact

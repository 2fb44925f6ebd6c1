/*
 * Sorts a page's marks into a uniform grid and answers containment and overlap queries from it.
 * The constructor lists each mark in every cell its rectangle touches. Queries turn coordinates
 * into cells with the same row() and column(), then test the marks listed there exactly. Nothing
 * changes after construction.
 */
#include "mark_index.h"

#include <algorithm>
#include <cmath>

namespace redact {

namespace {

// About as many cells as marks, and never more than this per side: a glyph then meets the one
// or two marks of its own cell.
constexpr int kMaxCellsPerSide = 64;

fz_rect normalised(fz_rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

bool finite(fz_rect r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

}  // namespace

MarkIndex::MarkIndex(const std::vector<fz_rect>& marks) {
  marks_.reserve(marks.size());
  // Marks with an infinite or NaN corner are dropped, since one would spoil the bounds and the
  // cell sizes.
  for (const fz_rect& m : marks)
    if (finite(m)) marks_.push_back(normalised(m));
  if (marks_.empty()) return;
  bounds_ = marks_[0];
  for (const fz_rect& m : marks_) bounds_ = fz_union_rect(bounds_, m);
  // Ten marks give ceil(3.16) = 4, a grid of 16 cells; 5000 marks would give 71 and are held to
  // 64.
  const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(marks_.size())))), 1,
                              kMaxCellsPerSide);
  cols_ = rows_ = side;
  // The floor keeps the divisor above zero when all marks lie on one vertical line.
  cell_w_ = std::max((bounds_.x1 - bounds_.x0) / cols_, 1e-3f);
  cell_h_ = std::max((bounds_.y1 - bounds_.y0) / rows_, 1e-3f);
  cells_.assign(static_cast<size_t>(cols_) * rows_, {});
  for (int i = 0; i < static_cast<int>(marks_.size()); ++i) {
    const fz_rect& m = marks_[i];
    for (int r = row(m.y0); r <= row(m.y1); ++r)
      for (int c = column(m.x0); c <= column(m.x1); ++c) cells_[r * cols_ + c].push_back(i);
  }
}

// Never decreases as x grows, so a point inside a mark falls within the columns the mark was
// listed under. A point on the right edge of the bounds computes to cols_ and is clamped to the
// last column; clamping before the cast keeps huge values out of int.
int MarkIndex::column(float x) const noexcept {
  const float at = std::floor((x - bounds_.x0) / cell_w_);
  return at <= 0 ? 0 : at >= cols_ - 1 ? cols_ - 1 : static_cast<int>(at);
}

int MarkIndex::row(float y) const noexcept {
  const float at = std::floor((y - bounds_.y0) / cell_h_);
  return at <= 0 ? 0 : at >= rows_ - 1 ? rows_ - 1 : static_cast<int>(at);
}

bool MarkIndex::one_contains(fz_rect r) const noexcept {
  if (marks_.empty() || !finite(r)) return false;
  r = normalised(r);
  if (r.x0 < bounds_.x0 || r.y0 < bounds_.y0 || r.x1 > bounds_.x1 || r.y1 > bounds_.y1)
    return false;
  // A mark that holds r holds its first corner, so that corner's cell lists it.
  for (int i : cell(column(r.x0), row(r.y0))) {
    const fz_rect& m = marks_[i];
    if (m.x0 <= r.x0 && m.y0 <= r.y0 && r.x1 <= m.x1 && r.y1 <= m.y1) return true;
  }
  return false;
}

// The pointer leads into marks_ and is valid only as long as the index. Where marks overlap, the
// one given first wins.
const fz_rect* MarkIndex::holding(fz_point p) const noexcept {
  if (marks_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
  if (p.x < bounds_.x0 || p.y < bounds_.y0 || p.x > bounds_.x1 || p.y > bounds_.y1) return nullptr;
  for (int i : cell(column(p.x), row(p.y))) {
    const fz_rect& m = marks_[i];
    if (m.x0 <= p.x && m.y0 <= p.y && p.x <= m.x1 && p.y <= m.y1) return &m;
  }
  return nullptr;
}

bool MarkIndex::any_overlaps(fz_rect r) const noexcept {
  if (marks_.empty() || !finite(r)) return false;
  r = normalised(r);
  // Touching edges share no area, hence <= here and the strict > below.
  if (r.x1 <= bounds_.x0 || r.y1 <= bounds_.y0 || r.x0 >= bounds_.x1 || r.y0 >= bounds_.y1)
    return false;
  for (int row_at = row(r.y0); row_at <= row(r.y1); ++row_at)
    for (int col = column(r.x0); col <= column(r.x1); ++col)
      for (int i : cell(col, row_at)) {
        const fz_rect& m = marks_[i];
        if (std::min(m.x1, r.x1) > std::max(m.x0, r.x0) &&
            std::min(m.y1, r.y1) > std::max(m.y0, r.y0))
          return true;
      }
  return false;
}

}  // namespace redact

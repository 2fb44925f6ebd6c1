#pragma once
// A page's marks in a grid, so that each glyph, image and path is judged against the few marks
// near it rather than against all of them. Queries allocate nothing and never throw: they run
// inside MuPDF's interpreter callbacks.
#include <mupdf/fitz.h>

#include <vector>

namespace redact {

class MarkIndex {
 public:
  // marks: rectangles in one space, in any corner order.
  explicit MarkIndex(const std::vector<fz_rect>& marks);

  bool empty() const noexcept { return marks_.empty(); }
  const std::vector<fz_rect>& marks() const noexcept { return marks_; }  // normalised

  // Some mark holds all of r (edges may touch).
  bool one_contains(fz_rect r) const noexcept;
  // A mark holding the point (edges count), or nullptr.
  const fz_rect* holding(fz_point p) const noexcept;
  // Some mark and r share an area of positive size.
  bool any_overlaps(fz_rect r) const noexcept;

 private:
  int column(float x) const noexcept;
  int row(float y) const noexcept;
  const std::vector<int>& cell(int col, int row) const noexcept { return cells_[row * cols_ + col]; }

  std::vector<fz_rect> marks_;
  fz_rect bounds_{};
  int cols_ = 0, rows_ = 0;
  float cell_w_ = 1, cell_h_ = 1;
  std::vector<std::vector<int>> cells_;  // marks overlapping each cell, row by row
};

}  // namespace redact

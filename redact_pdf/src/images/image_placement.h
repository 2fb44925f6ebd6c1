#pragma once
// Where one drawing of an image lies: its unit square under the ctm, and which of its pixels a
// mark touches. In double precision, so that a scan ten thousand pixels wide still finds the
// pixel a mark's edge falls in. Allocates only the span list; never throws anything but
// std::bad_alloc.
#include <mupdf/fitz.h>

#include <vector>

namespace redact {

// Pixels [x0, x1) of one row.
struct PixelSpan {
  int row, x0, x1;
};

class ImagePlacement {
 public:
  // ctm maps the image's unit square to PDF user space, as a content stream draws it.
  explicit ImagePlacement(fz_matrix ctm);

  // The box of the placement in PDF user space.
  fz_rect bounds() const;
  // The area of the placement that lies inside box (PDF user space), in square units.
  double area_within(fz_rect box) const;
  // Every pixel of a w x h grid whose area shares a part of positive size with the rectangle
  // (PDF user space), row by row. Nothing for a placement without area.
  std::vector<PixelSpan> pixels_under(fz_rect mark, int w, int h) const;

 private:
  double m_[6];  // unit square -> PDF user space: x' = a x + c y + e, y' = b x + d y + f
};

}  // namespace redact

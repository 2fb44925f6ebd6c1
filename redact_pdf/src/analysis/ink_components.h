#pragma once
// The connected marks of a sheet's ink (a letter, a logo's shape, a ring, a whole frame with
// its rules), labelled once for every rule that judges marks by their shape.
#include <vector>

#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

struct InkComponent {
  PixelBox box = PixelBox::none();
  long pixels = 0;
};

class InkComponents {
 public:
  explicit InkComponents(const SheetRaster& r);
  // The component at a pixel, or -1 on paper.
  int at(int x, int y) const { return label_[size_t(y) * size_t(width_) + size_t(x)]; }
  const std::vector<InkComponent>& parts() const { return parts_; }

 private:
  int width_;
  std::vector<int> label_;
  std::vector<InkComponent> parts_;
};

}  // namespace redact

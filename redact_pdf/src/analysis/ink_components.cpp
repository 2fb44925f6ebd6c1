/*
 * Labels each connected group of ink pixels, diagonal contact included, and gathers its box and
 * pixel count as the pixels are visited.
 */
#include "ink_components.h"

#include "pixel_areas.h"

namespace redact {

InkComponents::InkComponents(const SheetRaster& r) : width_(r.width), label_(r.ink.size(), -1) {
  std::vector<size_t> stack;
  for (size_t start = 0; start < label_.size(); ++start) {
    if (!r.ink[start] || label_[start] >= 0) continue;
    const int id = int(parts_.size());
    // The reference stays valid because parts_ does not grow until label_area returns.
    InkComponent& c = parts_.emplace_back();
    label_area(
        r.width, r.height, start, id, Neighbours::eight, label_, stack,
        [&](size_t j) { return bool(r.ink[j]); },
        [&](size_t i) {
          ++c.pixels;
          c.box.add(int(i % size_t(width_)), int(i / size_t(width_)));
        });
  }
}

}  // namespace redact

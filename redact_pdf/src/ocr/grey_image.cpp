#include "grey_image.h"

#include <cstddef>

namespace redact {

GreyImage cropped(const GreyImage& image, fz_irect box) {
  GreyImage out;
  out.width = box.x1 - box.x0;
  out.height = box.y1 - box.y0;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    std::copy_n(image.pixels.begin() + static_cast<long>(box.y0 + y) * image.width + box.x0,
                out.width, out.pixels.begin() + static_cast<long>(y) * out.width);
  return out;
}

GreyImage turned_clockwise(const GreyImage& image) {
  GreyImage turned;
  turned.width = image.height;
  turned.height = image.width;
  turned.pixels.resize(image.pixels.size());
  const std::size_t w = static_cast<std::size_t>(image.width);
  const std::size_t h = static_cast<std::size_t>(image.height);
  // Turned pixel (h-1-y, x) is source pixel (x, y); blocks of rows keep both sides in cache.
  constexpr std::size_t kBlock = 64;
  for (std::size_t y0 = 0; y0 < h; y0 += kBlock)
    for (std::size_t x0 = 0; x0 < w; x0 += kBlock)
      for (std::size_t y = y0; y < y0 + kBlock && y < h; ++y)
        for (std::size_t x = x0; x < x0 + kBlock && x < w; ++x)
          turned.pixels[x * h + (h - 1 - y)] = image.pixels[y * w + x];
  return turned;
}

}  // namespace redact

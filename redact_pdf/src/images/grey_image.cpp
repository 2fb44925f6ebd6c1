#include "grey_image.h"

#include <algorithm>
#include <cmath>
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

GreyImage rotated(const GreyImage& image, float degrees, fz_matrix* to_source) {
  const float w = float(image.width), h = float(image.height);
  const fz_matrix turn = fz_concat(fz_translate(-w / 2, -h / 2), fz_rotate(degrees));
  const fz_rect bounds = fz_transform_rect(fz_make_rect(0, 0, w, h), turn);
  const fz_matrix to_out = fz_concat(turn, fz_translate(-bounds.x0, -bounds.y0));
  *to_source = fz_invert_matrix(to_out);
  GreyImage out;
  out.width = int(std::ceil(bounds.x1 - bounds.x0));
  out.height = int(std::ceil(bounds.y1 - bounds.y0));
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                    255);
  const fz_matrix& m = *to_source;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const float u = float(x) + 0.5f, v = float(y) + 0.5f;
      const int sx = int(std::floor(u * m.a + v * m.c + m.e));
      const int sy = int(std::floor(u * m.b + v * m.d + m.f));
      if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] =
          image.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(sx)];
    }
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

fz_matrix turned_clockwise_to_source(int source_height) {
  // Turned pixel (rx, ry) is source pixel (ry, height - rx).
  return fz_make_matrix(0, -1, 1, 0, 0, static_cast<float>(source_height));
}

GreyImage turned_half(const GreyImage& image, fz_matrix* to_source) {
  GreyImage out = image;
  std::reverse(out.pixels.begin(), out.pixels.end());
  *to_source = fz_make_matrix(-1, 0, 0, -1, float(image.width), float(image.height));
  return out;
}

GreyImage mirrored(const GreyImage& image, fz_matrix* to_source) {
  GreyImage out = image;
  const std::size_t w = static_cast<std::size_t>(image.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y)
    std::reverse(out.pixels.begin() + static_cast<long>(y * w),
                 out.pixels.begin() + static_cast<long>((y + 1) * w));
  *to_source = fz_make_matrix(-1, 0, 0, 1, float(image.width), 0);
  return out;
}

}  // namespace redact

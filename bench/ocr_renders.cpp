/*
 * Renders a page in grey with MuPDF, paints the given rectangles white in a copy of its pixels,
 * and makes a second image from that copy, turned a quarter clockwise. Because the turn comes
 * after the whitening, both images lack the same areas. The time returned covers these steps
 * together, and a page too large for one untiled reading ends in an exception.
 */
#include "ocr_renders.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace bench {

namespace {

constexpr int kLargestUntiledSide = 10000;

// Pixel rows copied out of the pixmap, with `blank` set to white.
redact::GreyImage grey_of(fz_context* ctx, fz_pixmap* pix, const std::vector<fz_rect>& blank,
                          float scale) {
  redact::GreyImage image;
  image.width = fz_pixmap_width(ctx, pix);
  image.height = fz_pixmap_height(ctx, pix);
  const fz_irect area = fz_pixmap_bbox(ctx, pix);
  const unsigned char* samples = fz_pixmap_samples(ctx, pix);
  // A pixmap row may take more bytes than its width, so rows are copied one by one; in the image
  // they follow each other without gaps.
  const size_t stride = static_cast<size_t>(fz_pixmap_stride(ctx, pix));
  const size_t width = static_cast<size_t>(image.width);
  image.pixels.resize(width * static_cast<size_t>(image.height));
  for (size_t row = 0; row < static_cast<size_t>(image.height); ++row)
    std::copy_n(samples + row * stride, width, image.pixels.data() + row * width);
  for (const fz_rect& r : blank) {
    // Points become pixels, rounded outward: at 300 dpi a span from 10 to 20 pt is 41.67 to 83.33
    // px and whitens columns 41 to 83. Clipping to area keeps the writes inside pixels.
    const fz_irect px =
        fz_intersect_irect(fz_round_rect(fz_transform_rect(r, fz_scale(scale, scale))), area);
    for (int y = px.y0; y < px.y1; ++y)
      std::fill_n(
          image.pixels.data() + static_cast<size_t>(y - area.y0) * width + (px.x0 - area.x0),
          px.x1 - px.x0, 255);
  }
  return image;
}

}  // namespace

PageRenders render_for_ocr(fz_context* ctx, fz_page* page, const std::vector<fz_rect>& blank,
                           int dpi) {
  using redact::mupdf::guarded;
  const auto start = std::chrono::steady_clock::now();
  const float scale = float(dpi) / 72.0f;
  // Opaque grey on white, page and annotations, as the engine renders it.
  redact::mupdf::Pixmap pixmap(ctx, guarded(ctx, [&] {
                                 // With alpha 0 a grey pixel is a single byte, which the row copy
                                 // in grey_of relies on.
                                 return fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale),
                                                                fz_device_gray(ctx), 0);
                               }));
  const int w = fz_pixmap_width(ctx, pixmap.get()), h = fz_pixmap_height(ctx, pixmap.get());
  if (w > kLargestUntiledSide || h > kLargestUntiledSide)
    throw std::runtime_error("a render of " + std::to_string(w) + " x " + std::to_string(h) +
                             " px is read in tiles by the engine; this floor reads it whole");
  PageRenders renders;
  renders.upright = grey_of(ctx, pixmap.get(), blank, scale);
  renders.turned = redact::turned_clockwise(renders.upright);
  renders.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return renders;
}

}  // namespace bench

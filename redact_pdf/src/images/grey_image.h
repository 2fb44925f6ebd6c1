#pragma once
// A rendered page or a part of it, one byte of grey per pixel, rows without padding: plain data
// that can go to any thread, unlike a MuPDF pixmap.
#include <mupdf/fitz.h>

#include <algorithm>
#include <vector>

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // width * height, 255 is white
};

// What draw(dev) draws into the pixels of box, on white. draw makes MuPDF calls only: it runs
// inside MuPDF's error frame. Throws PdfError.
template <typename Draw>
GreyImage render_grey(fz_context* ctx, fz_irect box, const Draw& draw) {
  mupdf::Pixmap pixmap(ctx, mupdf::guarded(ctx, [&] {
                         return fz_new_pixmap_with_bbox(ctx, fz_device_gray(ctx), box, nullptr, 0);
                       }));
  fz_pixmap* pix = pixmap.get();
  mupdf::guarded(ctx, [&] {
    fz_clear_pixmap_with_value(ctx, pix, 255);
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_try(ctx) {
      draw(dev);
      fz_close_device(ctx, dev);
    }
    fz_always(ctx) fz_drop_device(ctx, dev);
    fz_catch(ctx) fz_rethrow(ctx);
  });
  GreyImage image;
  image.width = fz_pixmap_width(ctx, pix);
  image.height = fz_pixmap_height(ctx, pix);
  const unsigned char* samples = fz_pixmap_samples(ctx, pix);
  const long stride = static_cast<long>(fz_pixmap_stride(ctx, pix));
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    std::copy_n(samples + y * stride, image.width,
                image.pixels.begin() + static_cast<long>(y) * image.width);
  return image;
}

// The pixels of box, which lies within the image.
GreyImage cropped(const GreyImage& image, fz_irect box);

// The image turned by degrees (from its x axis towards its y axis) about its middle, on white,
// large enough to hold all of it; *to_source maps its pixels to those of the image.
GreyImage rotated(const GreyImage& image, float degrees, fz_matrix* to_source);

// The image turned a quarter clockwise: a label that reads from bottom to top stands upright.
GreyImage turned_clockwise(const GreyImage& image);
// Where a pixel of the image turned clockwise lies in the image of that height.
fz_matrix turned_clockwise_to_source(int source_height);

// The image turned half round (lettering upside down stands upright), and mirrored left to right
// (lettering printed to be read from the back of the sheet reads as it should); each with where
// its pixels lie in the image.
GreyImage turned_half(const GreyImage& image, fz_matrix* to_source);
GreyImage mirrored(const GreyImage& image, fz_matrix* to_source);

}  // namespace redact

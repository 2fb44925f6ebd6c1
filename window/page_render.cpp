#include "page_render.h"

#include <algorithm>
#include <cstring>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace inkveil {

using redact::mupdf::guarded;

QImage render_first_page(redact::Context& context, const std::string& path, const PageBox& box) {
  fz_context* ctx = context.get();
  const char* file = path.c_str();
  redact::mupdf::Document doc(ctx, guarded(ctx, [&] { return pdf_open_document(ctx, file); }));
  pdf_document* pdf = doc.get();
  redact::mupdf::FzPage page(ctx, guarded(ctx, [&] { return fz_load_page(ctx, &pdf->super, 0); }));
  fz_page* first = page.get();

  // The bounds are in displayed space, so a rotated sheet is shown upright.
  const fz_rect bounds = guarded(ctx, [&] { return fz_bound_page(ctx, first); });
  const double fit = std::min(box.width / std::max(bounds.x1 - bounds.x0, 1.0f),
                              box.height / std::max(bounds.y1 - bounds.y0, 1.0f));
  const float zoom = static_cast<float>(fit * box.pixel_ratio);
  const fz_matrix scale = fz_scale(zoom, zoom);
  redact::mupdf::Pixmap pix(ctx, guarded(ctx, [&] {
                              return fz_new_pixmap_from_page(ctx, first, scale, fz_device_rgb(ctx),
                                                             0);
                            }));

  // Raw RGB samples go to the toolkit unchanged, which is as lossless as PPM data.
  const int w = fz_pixmap_width(ctx, pix.get());
  const int h = fz_pixmap_height(ctx, pix.get());
  const int stride = static_cast<int>(fz_pixmap_stride(ctx, pix.get()));
  const unsigned char* samples = fz_pixmap_samples(ctx, pix.get());
  QImage image(w, h, QImage::Format_RGB888);
  if (image.isNull()) throw redact::PdfError("page image too large");
  image.setDevicePixelRatio(box.pixel_ratio);
  for (int y = 0; y < h; ++y) {
    std::memcpy(image.scanLine(y), samples + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(w) * 3);
  }
  return image;
}

}  // namespace inkveil

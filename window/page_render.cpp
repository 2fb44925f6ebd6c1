/*
 * Renders PDF pages into images through MuPDF. render_pages and render_fitted_page open the
 * document and leave each page to render_loaded_page, which asks the zoom callback for a factor,
 * draws the page and copies its samples; the other two renderers build on these. Every call opens
 * the file anew, and page indices start at 0. MuPDF raises errors by a long jump, which must not
 * cross C++ destructors, so calls that can fail run inside guarded.
 */
#include "page_render.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace inkveil {

using redact::mupdf::guarded;

namespace {

// zoom gives the factor from points to the window's own units; pixel_ratio, the screen's pixels
// to each of those, which the image carries so that it shows sharp at its size.
QImage render_loaded_page(fz_context* ctx, pdf_document* pdf, int index, const PageZoom& zoom,
                          double pixel_ratio) {
  redact::mupdf::FzPage page(ctx,
                             guarded(ctx, [&] { return fz_load_page(ctx, &pdf->super, index); }));
  fz_page* loaded = page.get();

  // The bounds are in displayed space, so a rotated sheet is shown upright.
  const fz_rect bounds = guarded(ctx, [&] { return fz_bound_page(ctx, loaded); });
  // The callback sees the page's size in points, without the pixel ratio. With a zoom of 1.5 and a
  // ratio of 2, a page 600 points wide gets 1800 pixels and shows 900 units wide.
  const float factor =
      static_cast<float>(zoom(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0) * pixel_ratio);
  const fz_matrix scale = fz_scale(factor, factor);
  // The final 0 asks for no alpha channel, so a pixel is three bytes, as Format_RGB888 and the row
  // copy below expect.
  redact::mupdf::Pixmap pix(ctx, guarded(ctx, [&] {
                              return fz_new_pixmap_from_page(ctx, loaded, scale, fz_device_rgb(ctx),
                                                             0);
                            }));

  // Raw RGB samples go to the toolkit unchanged, which is as lossless as PPM data.
  const int w = fz_pixmap_width(ctx, pix.get());
  const int h = fz_pixmap_height(ctx, pix.get());
  const int stride = static_cast<int>(fz_pixmap_stride(ctx, pix.get()));
  const unsigned char* samples = fz_pixmap_samples(ctx, pix.get());
  QImage image(w, h, QImage::Format_RGB888);
  if (image.isNull()) throw redact::PdfError("page image too large");
  image.setDevicePixelRatio(pixel_ratio);
  // Rows are copied one at a time because the two sides may pad them differently: QImage aligns
  // each line to four bytes, so 101 pixels fill 303 bytes of a 304-byte line.
  for (int y = 0; y < h; ++y) {
    std::memcpy(image.scanLine(y), samples + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(w) * 3);
  }
  return image;
}

}  // namespace

// Renders from first up to but not including last, with the document opened once for all of them.
// It stops as soon as take returns false; an empty range opens the file but never calls take.
void render_pages(redact::Context& context, const std::string& path, int first, int last,
                  const PageZoom& zoom, const PageSink& take) {
  fz_context* ctx = context.get();
  const char* file = path.c_str();
  redact::mupdf::Document doc(ctx, guarded(ctx, [&] { return pdf_open_document(ctx, file); }));
  for (int index = first; index < last; ++index)
    if (!take(index, render_loaded_page(ctx, doc.get(), index, zoom, 1.0))) return;
}

QImage render_page(redact::Context& context, const std::string& path, int index,
                   const PageZoom& zoom) {
  QImage image;
  render_pages(context, path, index, index + 1, zoom, [&image](int, QImage rendered) {
    image = std::move(rendered);
    return false;
  });
  return image;
}

QImage render_fitted_page(redact::Context& context, const std::string& path, int index,
                          const PageBox& box) {
  fz_context* ctx = context.get();
  const char* file = path.c_str();
  redact::mupdf::Document doc(ctx, guarded(ctx, [&] { return pdf_open_document(ctx, file); }));
  // The smaller ratio wins, so the whole page fits: 600 by 800 points in a box of 300 by 200 gives
  // min(0.5, 0.25) = 0.25, shown as 150 by 200. Sides under one point count as 1, which avoids a
  // division by zero.
  const PageZoom fit = [&box](float width, float height) {
    return static_cast<float>(
        std::min(box.width / std::max(width, 1.0f), box.height / std::max(height, 1.0f)));
  };
  return render_loaded_page(ctx, doc.get(), index, fit, box.pixel_ratio);
}

QImage render_first_page(redact::Context& context, const std::string& path, const PageBox& box) {
  return render_fitted_page(context, path, 0, box);
}

int count_pages(redact::Context& context, const std::string& path) {
  fz_context* ctx = context.get();
  const char* file = path.c_str();
  redact::mupdf::Document doc(ctx, guarded(ctx, [&] { return pdf_open_document(ctx, file); }));
  return guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
}

}  // namespace inkveil

/*
 * Renders PDF pages through the redact worker and hands them on as QImages. The single-page and
 * fitted variants all narrow down to render_pages, which converts each page's RGB bytes before its
 * sink sees them.
 */
#include "common/page_render.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "redact_pdf/errors.h"

namespace inkveil {

namespace {

QImage to_image(const redact::RenderedPage& page, double pixel_ratio) {
  QImage image(page.width, page.height, QImage::Format_RGB888);
  if (image.isNull()) throw redact::PdfError("page image too large");
  image.setDevicePixelRatio(pixel_ratio);
  const std::size_t row = static_cast<std::size_t>(page.width) * 3;
  // Copied row by row because QImage pads scan lines to a multiple of 4 bytes: a page 5 wide has
  // 15 bytes of pixels in a 16-byte line.
  for (int y = 0; y < page.height; ++y)
    std::memcpy(image.scanLine(y), page.rgb.data() + row * static_cast<std::size_t>(y), row);
  return image;
}

}  // namespace

void render_pages(const std::string& path, int first, int last, const PageFit& fit,
                  const PageSink& take) {
  const redact::WorkerProgram worker = redact::find_worker_program();
  redact::render_pages_in_worker(path, first, last, fit, worker, [&](redact::RenderedPage page) {
    const int index = page.index;
    return take(index, to_image(page, fit.pixel_ratio));
  });
}

QImage render_page(const std::string& path, int index, const PageFit& fit) {
  QImage image;
  render_pages(path, index, index + 1, fit, [&image](int, QImage rendered) {
    image = std::move(rendered);
    // One page is all that was asked for, so the sink stops the worker's run here.
    return false;
  });
  return image;
}

QImage render_fitted_page(const std::string& path, int index, const PageBox& box) {
  PageFit fit;
  // Infinity, the box's default height, is handed on as 0, and so is NaN.
  fit.width = std::isfinite(box.width) ? box.width : 0;
  fit.height = std::isfinite(box.height) ? box.height : 0;
  fit.pixel_ratio = box.pixel_ratio;
  return render_page(path, index, fit);
}

QImage render_first_page(const std::string& path, const PageBox& box) {
  return render_fitted_page(path, 0, box);
}

int count_pages(const std::string& path) {
  // The empty range 0 to 0 renders nothing; only the worker's return value is wanted.
  return redact::render_pages_in_worker(path, 0, 0, {}, redact::find_worker_program());
}

}  // namespace inkveil

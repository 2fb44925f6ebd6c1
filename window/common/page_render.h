#pragma once
#include <QImage>
#include <functional>
#include <limits>
#include <string>

#include "redact_pdf/page_render_worker.h"

// Every page is rendered by MuPDF in a worker process (redact_pdf_worker), with the batch's time
// limit: a hostile file that crashes or hangs the library costs its picture, not the window.
namespace inkveil {

// How large a page is rendered: redact::PageFit (points of the screen, pixels a point).
using PageFit = redact::PageFit;

// Receives each page's image as it is rendered; false stops the rendering.
using PageSink = std::function<bool(int index, QImage image)>;

// Renders pages first to last - 1 (counted from 0) of a PDF as displayed (their rotation
// applied), each as large as `fit` allows, as RGB images without alpha that carry the fit's
// pixel ratio, handing each to take. Throws redact::PdfError when it cannot be opened or a page
// cannot be rendered, or when the worker crashed or hung on it.
void render_pages(const std::string& path, int first, int last, const PageFit& fit,
                  const PageSink& take);

// Page `index` alone.
QImage render_page(const std::string& path, int index, const PageFit& fit);

// Where a page is shown: at most this wide and high in the window's own units, on a screen with
// this many pixels to each of them.
struct PageBox {
  double width = 560.0;
  double height = std::numeric_limits<double>::infinity();
  double pixel_ratio = 1.0;
};

// Renders page 1 of a PDF as displayed (its rotation applied), as large as fits the box with its
// proportions kept, at the box's pixel density: an RGB image without alpha that carries that
// density, so it shows sharp at the box's size.
// Throws redact::PdfError when it cannot be opened or rendered.
QImage render_first_page(const std::string& path, const PageBox& box = {});
// Page `index` (from 0) the same way.
QImage render_fitted_page(const std::string& path, int index, const PageBox& box);

// The number of pages of a PDF. Throws redact::PdfError when it cannot be opened.
int count_pages(const std::string& path);

}  // namespace inkveil

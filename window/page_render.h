#pragma once
#include <QImage>
#include <functional>
#include <limits>
#include <string>

#include "redact_pdf/library.h"

namespace inkveil {

// The zoom of a page from its width and height as displayed, in points.
using PageZoom = std::function<float(float width, float height)>;

// Receives each page's image as it is rendered; false stops the rendering.
using PageSink = std::function<bool(int index, QImage image)>;

// Renders pages first to last - 1 (counted from 0) of a PDF as displayed (their rotation
// applied), each scaled by its zoom, as RGB images without alpha, handing each to take. The
// document is closed on return. Throws redact::PdfError when it cannot be opened or a page
// cannot be rendered.
void render_pages(redact::Context& context, const std::string& path, int first, int last,
                  const PageZoom& zoom, const PageSink& take);

// Page `index` alone.
QImage render_page(redact::Context& context, const std::string& path, int index,
                   const PageZoom& zoom);

// Where a page is shown: at most this wide and high in the window's own units, on a screen with
// this many pixels to each of them.
struct PageBox {
  double width = 560.0;
  double height = std::numeric_limits<double>::infinity();
  double pixel_ratio = 1.0;
};

// Renders page 1 of a PDF as displayed (its rotation applied), as large as fits the box with its
// proportions kept, at the box's pixel density: an RGB image without alpha that carries that
// density, so it shows sharp at the box's size. The document is closed on return.
// Throws redact::PdfError when it cannot be opened or rendered.
QImage render_first_page(redact::Context& context, const std::string& path,
                         const PageBox& box = {});
// Page `index` (from 0) the same way.
QImage render_fitted_page(redact::Context& context, const std::string& path, int index,
                          const PageBox& box);

// The number of pages of a PDF. Throws redact::PdfError when it cannot be opened.
int count_pages(redact::Context& context, const std::string& path);

}  // namespace inkveil

#pragma once
#include <QImage>
#include <functional>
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

// Page 1 scaled to a width of `width` pixels.
QImage render_first_page(redact::Context& context, const std::string& path, double width = 560.0);

}  // namespace inkveil

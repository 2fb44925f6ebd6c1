#pragma once
#include <QImage>
#include <limits>
#include <string>

#include "redact_pdf/library.h"

namespace inkveil {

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

}  // namespace inkveil

#pragma once
#include <QImage>
#include <string>

#include "redact_pdf/library.h"

namespace inkveil {

// Renders page 1 of a PDF as displayed (its rotation applied), scaled to a width of
// `width` pixels, as an RGB image without alpha. The document is closed on return.
// Throws redact::PdfError when it cannot be opened or rendered.
QImage render_first_page(redact::Context& context, const std::string& path, double width = 560.0);

}  // namespace inkveil

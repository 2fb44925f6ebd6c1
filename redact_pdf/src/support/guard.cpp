#include "redact_pdf/mupdf/guard.h"

namespace redact::mupdf {

void throw_pdf_error(const char* message) { throw PdfError(message ? message : ""); }

}  // namespace redact::mupdf

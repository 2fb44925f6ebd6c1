#pragma once
// A device that passes everything on to another but the filled and stroked text of some fonts:
// what OCR need not read because the text layer reads it. Text used as a clip stays, since what
// it shows is drawn through the letters.
#include <mupdf/fitz.h>

#include <set>

namespace redact {

// `fonts` must outlive the device. A MuPDF call: it throws MuPDF's errors, inside its frame.
fz_device* new_text_filter_device(fz_context* ctx, fz_device* target,
                                  const std::set<fz_font*>& fonts);

}  // namespace redact

#pragma once
// The terms that binary streams carry as text: the names and notices of font programs, the
// descriptions of colour profiles, the comments and metadata of JPEG and JPEG 2000 images.
#include <mupdf/pdf.h>

#include "carrier_terms.h"

namespace redact {

// Overwrites each in place with as many filler bytes, so that every stream keeps its structure
// and still draws. What cannot be overwritten (a term in data that cannot be decoded) stays for
// the leak check to report.
void scrub_binary_streams(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms);

}  // namespace redact

#pragma once
// Names a producer made up (a private key, an unknown value) that hold a term: the check reads
// them, no viewer needs them, so the copy drops the key or names the value anew.
#include <mupdf/pdf.h>

#include "carrier_terms.h"

namespace redact {

// Over every object: an entry whose key is such a name goes; a value that is such a name
// becomes /Unnamed. Resource names (which content draws by) and font names are left to their
// own rules. Throws PdfError.
void scrub_stray_names(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms);

}  // namespace redact

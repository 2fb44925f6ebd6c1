#pragma once
// Font names that hold a term. An embedded font's name is free to change, and so is that of a
// font no viewer has: the copy names them anew. A standard font that is not embedded is found
// by its name, which names a typeface and not the drawing's text: it stays, with a notice.
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "carrier_terms.h"
#include "term_set.h"

namespace redact {

// Gives every font (and its descriptor) whose name holds a term, but a standard font that is not
// embedded, a neutral name, its subset's tag kept. Throws PdfError.
void rename_fonts_holding_terms(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms);

// One notice for each standard font name left in the copy that holds a term.
std::vector<std::string> standard_font_notices(fz_context* ctx, pdf_document* doc,
                                               const TermSet& terms);

}  // namespace redact

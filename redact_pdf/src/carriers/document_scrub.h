#pragma once
// Removing the document-level carriers that hold a term, before the copy is saved.
#include <mupdf/pdf.h>

#include <vector>

#include "term_set.h"

namespace redact {

// Removes, where they hold a term: document information entries, the XMP metadata stream,
// outline items (their kids take their place), form fields with their widgets, embedded files
// (name tree entries and /AF entries), page label prefixes (/P), and layer names (an empty name
// replaces them, so the layer and its place in /OCProperties stay valid). Terms that binary
// streams carry as text are overwritten in place. Nothing that holds no term changes.
void scrub_document_carriers(fz_context* ctx, pdf_document* doc, const TermSet& terms);

// How many texts outside the page content (document_carriers.h) hold a term, before the scrub:
// what the report says went. -1 when they cannot be read.
int count_carrier_texts_holding_terms(fz_context* ctx, pdf_document* doc,
                                      const TermSet& terms);

}  // namespace redact

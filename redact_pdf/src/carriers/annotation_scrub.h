#pragma once
// Removing a page's annotations that would carry a term into the copy.
#include <mupdf/pdf.h>

#include <vector>

#include "term_set.h"

namespace redact {

// Removes the annotations that hold a term, and those whose rectangle intersects a mark (they
// would show what the mark covers). marks are in PDF user space, as /Rect is. A popup goes with
// its annotation, a widget leaves the field tree, and removed objects are replaced with null so
// that no other reference keeps them in the copy.
void scrub_page_annotations(fz_context* ctx, pdf_document* doc, pdf_page* page,
                            const std::vector<fz_rect>& marks, const TermSet& terms);

}  // namespace redact

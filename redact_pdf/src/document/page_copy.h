#pragma once
// A page of its own for a page object a page tree lists twice.
#include <mupdf/pdf.h>

#include "redact_pdf/mupdf/owned.h"

namespace redact {

// Adds a copy of the page to the document and returns a reference to it. The copy has its own
// /Annots and its own copies of the annotations (links between them pointing to the copies),
// so that marks made and comments removed on one page leave the other as it was; the form's
// widgets stay shared, as they belong to their fields.
mupdf::Obj copy_page(fz_context* ctx, pdf_document* doc, pdf_obj* page);

}  // namespace redact

#pragma once
// The entries of a page dictionary that MuPDF's annotation and redaction code relies on.
#include <mupdf/pdf.h>

namespace redact {

// Gives the page's /Annots (and the links between them), /Contents, /Resources, the boxes,
// /Rotate and /UserUnit the types they must have: an entry of another type, or a reference to an
// object that is missing, holds nothing a reader can show, so it is dropped (or, for /MediaBox, set
// to the letter size MuPDF assumes anyway). MuPDF takes these types for granted: creating a
// redaction mark on a page whose /Annots was a number crashed it.
void repair_page_entries(fz_context* ctx, pdf_obj* page);

}  // namespace redact

#pragma once
// Identical objects of a document made one, as the save's level 3 would, in time linear in the
// objects: MuPDF compares every pair, which took most of a 10,000-page save.
#include <mupdf/pdf.h>

namespace redact {

// Every reference to an object that is equal (MuPDF's comparison, references by number) to one
// numbered lower is pointed at that one, so that a collecting save drops it. Streams and pages
// stay as they are, as at level 3 (a page merged would be listed twice in the page tree).
void merge_duplicate_objects(fz_context* ctx, pdf_document* doc);

}  // namespace redact

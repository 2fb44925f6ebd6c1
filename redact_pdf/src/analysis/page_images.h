#pragma once
// Where a page draws its images, as the page is shown: what the plan says will go when a mark
// touches one.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

namespace redact {

// The box of every drawing of an image (image masks too) in the page's contents, hidden layers
// included, in visible space. Throws PdfError when the page cannot be run.
std::vector<fz_rect> page_image_boxes(fz_context* ctx, pdf_page* page);

// The same for a page already drawn into a display list (with the layers it was drawn with).
std::vector<fz_rect> display_list_image_boxes(fz_context* ctx, fz_display_list* list);

}  // namespace redact

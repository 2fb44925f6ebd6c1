#pragma once
// Finds a sheet's title block, and further identity boxes, from what its page shows.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "page_geometry.h"

namespace redact {

// The rectangles (visible space) that cover the title block and the other identity boxes
// found; empty when none is found with confidence. Reads the page and changes nothing.
std::vector<fz_rect> find_title_blocks(fz_context* ctx, pdf_page* page, const PageGeometry& g);

}  // namespace redact

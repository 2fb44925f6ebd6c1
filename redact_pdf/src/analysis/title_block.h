#pragma once
// Finds a sheet's title block, and further identity boxes, from what its page shows.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "page_geometry.h"

namespace redact {

// What identifies the sheet's maker, in visible space; empty where nothing is found with
// confidence.
struct SheetIdentity {
  std::vector<fz_rect> blocks;  // the title block and the other identity boxes
  std::vector<fz_rect> marks;   // seals and stamps found by their shape, anywhere on the sheet
};

// Reads the page and changes nothing.
SheetIdentity find_title_blocks(fz_context* ctx, pdf_page* page, const PageGeometry& g);

}  // namespace redact

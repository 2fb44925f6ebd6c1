#pragma once
// A page as its reader sees it, at a coarse resolution, reduced to ink and paper: the picture
// the title block is found in, whether the sheet was drawn as vectors or scanned.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <vector>

namespace redact {

struct SheetRaster {
  int width = 0, height = 0;
  float scale = 1;           // pixels per point of visible space
  std::vector<uint8_t> ink;  // 1 where anything but paper shows, row by row

  bool at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
  float to_points(int px) const { return static_cast<float>(px) / scale; }
};

// Renders the page's contents in visible space, without anti-aliasing and with every line at
// least a pixel wide, so that hairlines show at any scale. Throws PdfError.
SheetRaster render_sheet(fz_context* ctx, pdf_page* page);

}  // namespace redact

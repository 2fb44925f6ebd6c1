#pragma once
// The images the engine's OCR reads for one page, made here independently of the engine: the page
// rendered grey at the reading resolution with `blank` whited out, and the same turned a quarter
// clockwise.
#include <mupdf/fitz.h>

#include <vector>

#include "grey_image.h"

namespace bench {

struct PageRenders {
  redact::GreyImage upright, turned;
  double seconds = 0;  // rendering, whitening and turning
};

// blank is in visible space. Throws when a side exceeds the engine's largest tile: the engine
// reads such a page in tiles, which this floor does not copy.
PageRenders render_for_ocr(fz_context* ctx, fz_page* page, const std::vector<fz_rect>& blank,
                           int dpi);

}  // namespace bench

#pragma once
// The one pass over a page's content (and each form it draws, into private copies) that removes
// what the marks cover: line art a mark covers entirely, glyphs under a mark, images a mark
// touches; state operators go back in front of their paths, comments go, and the marks are
// painted black. Other pages sharing the streams and forms keep them as they were. A page without
// marks is printed again unchanged but for its comments.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "redact_pdf/job_options.h"

namespace redact {

class TouchedImages;

struct ContentPassOptions {
  // false: only the covered line art goes and nothing is painted (the culling on its own).
  bool remove_under_marks = true;
  int threads = 1;  // for deflating the rewritten streams
  // Pixels: an image a mark touches keeps what the marks do not cover.
  ImageHandling images = ImageHandling::Remove;
  fz_rect page_box = fz_empty_rect;  // the page's visible area in PDF user space
  // Where the image objects the marks touch are noted, for their other drawings; nullptr: not.
  TouchedImages* touched = nullptr;
};

struct ContentPassReport {
  // The visible area of the images removed whole for touching a mark (see CullSession).
  double removed_image_area = 0;
  int removed_images = 0, blanked_images = 0;  // drawings of images, as CullSession counts them
};

// marks: rectangles in PDF user space of the page. Throws redact::PdfError on MuPDF failure.
ContentPassReport rewrite_page_content(fz_context* ctx, pdf_document* doc, pdf_page* page,
                                       const std::vector<fz_rect>& marks,
                                       const ContentPassOptions& options = {});

}  // namespace redact

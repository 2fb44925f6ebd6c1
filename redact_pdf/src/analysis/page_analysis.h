#pragma once
// What the engine learns from a page before rewriting it, from one run of its contents: the
// title block's edge from the drawings, and the text.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <optional>

#include "edge_detection.h"
#include "page_geometry.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

struct PageAnalysis {
  PageGeometry geometry;
  std::optional<StripEdge> edge;  // looked for only when asked
  mupdf::StextPage text;          // read only when asked; in visible space
};

// Throws PdfError when the page cannot be run; a page whose drawings cannot be read has no edge.
PageAnalysis analyse_page(fz_context* ctx, pdf_page* page, bool find_edge, bool read_text);

// Runs the page's contents, hidden layers included, into dev and closes it.
void run_contents_all_layers(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm);

}  // namespace redact

#pragma once
// A page recorded once into a display list, replayed for its drawings and its text.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "page_geometry.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

struct PageRecording {
  PageGeometry geometry;
  mupdf::DisplayList list;  // page contents only, in visible space
};

PageRecording record_page(fz_context* ctx, pdf_page* page);

// Runs the page's contents, hidden layers included, into dev and closes it.
void run_contents_all_layers(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm);

}  // namespace redact

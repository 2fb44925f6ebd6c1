#pragma once
// Everything in a document that holds content streams with resources: pages, annotation
// appearances, and what their resources draw with content of its own (forms, tiling patterns,
// soft-mask groups, Type 3 glyphs), however deep.
#include <mupdf/pdf.h>

#include <vector>

namespace redact {

struct ContentHolder {
  pdf_obj* owner = nullptr;      // the page, or the stream itself
  pdf_obj* contents = nullptr;   // a stream, or a page's array of them
  pdf_obj* resources = nullptr;  // the resources the content is drawn with (maybe inherited)
  bool is_page = false;
};

struct DocumentContents {
  std::vector<ContentHolder> holders;
  std::vector<pdf_obj*> xobjects;  // every XObject listed in the holders' resources, images too
};

// Each holder once for each set of resources it is drawn with (a form without resources of its
// own uses its caller's). Throws PdfError when the document cannot be read.
DocumentContents document_contents(fz_context* ctx, pdf_document* doc);

}  // namespace redact

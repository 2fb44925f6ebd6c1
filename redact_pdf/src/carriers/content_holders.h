#pragma once
// Everything in a document that holds content streams with resources: pages, annotation
// appearances, and what their resources draw with content of its own (forms, tiling patterns,
// soft-mask groups, Type 3 glyphs), however deep.
#include <mupdf/pdf.h>

#include <map>
#include <vector>

#include "content_facts.h"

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

  // A holder's facts, read once however many scans ask (decoding a dense sheet costs).
  const ContentFacts& facts(fz_context* ctx, const ContentHolder& holder) const;

 private:
  mutable std::map<pdf_obj*, ContentFacts> facts_;  // by contents
};

// Each holder once for each set of resources it is drawn with (a form without resources of its
// own uses its caller's). Throws PdfError when the document cannot be read.
DocumentContents document_contents(fz_context* ctx, pdf_document* doc);

}  // namespace redact

#pragma once
// What a content stream shows without being interpreted, read from its bytes once for all the
// scans over the document's content.
#include <mupdf/pdf.h>

#include <set>
#include <string>

namespace redact {

struct ContentFacts {
  bool readable = true;  // its streams could be decoded
  // Every name token it spells, #xx decoded. Strings, comments and inline image data can only
  // add names, so a resource is never taken for unused by mistake.
  std::set<std::string> names;
  // It may hold marked-content properties written inline that carry text (/ActualText, /Alt,
  // /E); most tagged content has /MCID only and needs no interpreting.
  bool may_hold_inline_text = true;
};

// contents: a stream or an array of them. Never throws PdfError: what cannot be decoded is
// unreadable, and then all its resources count as used and it is interpreted.
ContentFacts read_content_facts(fz_context* ctx, pdf_obj* contents);

}  // namespace redact

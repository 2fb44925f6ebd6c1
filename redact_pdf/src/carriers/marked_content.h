#pragma once
// Marked-content properties: the /ActualText, /Alt and /E a BDC or DP gives the content it
// marks, inline in a content stream or named in /Resources /Properties. MuPDF's redaction
// keeps them when the marked text itself is not masked.
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "carrier_terms.h"
#include "content_holders.h"

namespace redact {

// The texts of every such property of the holders' contents.
std::vector<std::string> marked_content_texts(fz_context* ctx, pdf_document* doc,
                                              const DocumentContents& contents);

// Removes the property keys that hold a term: in place from named property dictionaries, and
// by writing the content again where the dictionary stands inline. Content without such a key
// stays as it is.
void scrub_marked_content(fz_context* ctx, pdf_document* doc, const DocumentContents& contents,
                          const CarrierTerms& terms);

}  // namespace redact

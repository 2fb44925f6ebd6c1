#pragma once
// Resource entries that no content drawn with them uses. MuPDF's redaction keeps only the
// resources a page uses, but a page without marks keeps all it lists, and the save keeps what
// they refer to: a form nothing draws may still hold a term.
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "carrier_terms.h"
#include "content_holders.h"

namespace redact {

// The texts (stored_texts) of every unused resource entry.
std::vector<std::string> unused_resource_texts(fz_context* ctx, const DocumentContents& contents);

// Removes the unused resource entries that hold a term. Used entries, and unused ones without a
// term, stay.
void scrub_unused_resources(fz_context* ctx, const DocumentContents& contents,
                            const CarrierTerms& terms);

}  // namespace redact

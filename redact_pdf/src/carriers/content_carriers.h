#pragma once
// The carriers that live with the content streams rather than in the catalog: marked-content
// properties, the XMP of images and forms, and resources that nothing draws.
#include <mupdf/pdf.h>

#include <set>
#include <string>
#include <vector>

#include "carrier_terms.h"

namespace redact {

std::vector<std::string> content_carrier_texts(fz_context* ctx, pdf_document* doc);

// Removes what of them holds a term. Object numbers of removed streams are added to `gone`.
void scrub_content_carriers(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms,
                            std::set<int>& gone);

}  // namespace redact

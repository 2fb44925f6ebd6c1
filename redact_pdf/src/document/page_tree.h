#pragma once
// The document's page tree, made plain before any page is redacted.
#include <mupdf/pdf.h>

namespace redact {

// Replaces the page tree by a balanced one of /Pages nodes (a few dozen kids each) over the
// pages a walk down /Kids meets, in that order, each page once, so that every reader sees the
// pages that are redacted, and only those. Readers differ on loops, on kids listed twice, on a /Count that lies and on
// nodes of no known type; after this there are none. The walk enters each node once (a loop
// or a node listed twice adds nothing more); a page met a second time is a page of its own, a
// copy, as every reader shows it twice. Attributes the pages inherited (/Resources,
// /MediaBox, /CropBox, /Rotate) are written into each page, and its entries get their proper
// types. A tree in which the walk finds no page becomes an empty one: MuPDF would otherwise
// trust its /Count and fail on the first page with words that name nothing.
void rebuild_page_tree(fz_context* ctx, pdf_document* doc);

}  // namespace redact

#pragma once
// The document outline (bookmarks): reading its items and removing some of them.
#include <mupdf/pdf.h>

#include <functional>
#include <set>
#include <vector>

namespace redact {

struct OutlineItem {
  pdf_obj* obj = nullptr;
  std::vector<OutlineItem> kids;
};

// The items below /Root /Outlines, in order. An item reached a second time (a loop, or one
// listed twice) ends its chain.
std::vector<OutlineItem> read_outline(fz_context* ctx, pdf_document* doc);

// Removes the items the test selects. Their kids take their place, and every /First /Last
// /Prev /Next /Parent /Count is rewritten so the tree stays valid. Nothing changes when no
// item is selected. Object numbers of removed items are added to `gone`.
void remove_outline_items(fz_context* ctx, pdf_document* doc,
                          const std::function<bool(pdf_obj* item)>& remove, std::set<int>& gone);

}  // namespace redact

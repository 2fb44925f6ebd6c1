/*
 * Condenses a plan's pages into a line about the strips and a count of covered hits per term, both
 * for the result.
 */
#include "page_plan.h"
#include "redact_pdf/plan.h"

namespace redact {

// Boxes without a recorded method are described as "edited"; a recorded one is kept even without
// boxes.
std::string strip_description(const PlannedPage& page) {
  return page.strip.empty() && !page.strip_boxes.empty() ? "edited" : page.strip;
}

std::string strip_summary(const FilePlan& plan) {
  std::string out;
  for (const PlannedPage& page : plan.pages) {
    const std::string description = strip_description(page);
    if (description.empty()) continue;
    // Pages "a", none and "b" give "a; b".
    out += (out.empty() ? "" : "; ") + description;
  }
  return out.empty() ? "none" : out;
}

std::vector<std::pair<std::string, int>> covered_hits(const FilePlan& plan) {
  TermHits hits;
  for (const PlannedPage& page : plan.pages)
    for (const PlannedHit& hit : page.hits)
      if (!hit.rejected) add_hits(hits, hit.term, 1);
  return hits;
}

}  // namespace redact

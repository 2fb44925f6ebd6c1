/*
 * Turns each leak read in a page's drawing into a new hit on that page of the plan, unless a hit
 * of the same term already stands there or was rejected there.
 */
#include "drawn_leaks.h"

#include <algorithm>

namespace redact {

namespace {

constexpr float kTermMargin = 2;  // as the planner's marks

float shared_area(const PlanBox& a, const PlanBox& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

float area(const PlanBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

}  // namespace

bool mark_drawn_leaks(FilePlan& plan, const std::vector<LeakPlace>& places) {
  bool added = false;
  for (const LeakPlace& place : places) {
    if (place.found != "drawing" || !place.has_box() || place.page < 1 ||
        place.page > int(plan.pages.size()))
      continue;
    PlannedPage& page = plan.pages[size_t(place.page - 1)];
    const PlanBox box{place.x0 - kTermMargin, place.y0 - kTermMargin, place.x1 + kTermMargin,
                      place.y1 + kTermMargin};
    // Kept by the reviewer, or marked already: one word is often read in two of its readings.
    const bool skip = std::any_of(page.hits.begin(), page.hits.end(), [&](const PlannedHit& hit) {
      // A rejected hit blocks on any overlap, another from half the smaller box: at equal heights,
      // widths 10 and 14 sharing 4 count as two places, as 4 is under 5.
      const float shared = shared_area(hit.box, box);
      return hit.term == place.term &&
             (hit.rejected ? shared > 0 : shared >= 0.5f * std::min(area(hit.box), area(box)));
    });
    if (skip) continue;
    // Later places are compared with this hit too, so one listed twice is added once.
    page.hits.push_back({place.term, box, FoundBy::Ocr, false});
    added = true;
  }
  return added;
}

}  // namespace redact

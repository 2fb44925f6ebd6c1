/*
 * Carries out a reviewed plan one page at a time. For each page redact_page gathers the planned
 * boxes and the page's own Redact annotations in one PageMarks, applies them together, then scrubs
 * the annotations and writes the label. Planned boxes are in visible space and are turned into
 * page space before they are marked. The image record touched_ and the list labels_ grow from page
 * to page, so finish, which works from touched_, has to follow the last redact_page.
 */
#include "page_redaction.h"

#include <cmath>

#include "annotation_scrub.h"
#include "fixed_number.h"
#include "image_notice.h"
#include "page_geometry.h"
#include "page_plan.h"
#include "redact_pdf/errors.h"
#include "redaction_marks.h"

namespace redact {

namespace {

constexpr const char* kDefaultLabel = "CONFIDENTIAL";
// A plan's sizes come back from JSON as they were written; more than this is another page.
constexpr float kSameSize = 0.5f;

fz_rect visible_rect(const PlanBox& b) { return fz_make_rect(b.x0, b.y0, b.x1, b.y1); }

float area(const PlanBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

// Both sides must agree within half a point: 841.9 planned against 842.0 passes, while an A4 page
// turned on its side differs by about 247 pt each way and is refused. The index counts from 0, the
// message from 1.
void refuse_other_page(const PageGeometry& g, int index, const PlannedPage& planned) {
  if (std::abs(g.W - planned.width) <= kSameSize && std::abs(g.H - planned.height) <= kSameSize)
    return;
  throw PlanError("page " + std::to_string(index + 1) + " of the plan is " +
                  fixed_number(planned.width, 1) + " x " + fixed_number(planned.height, 1) +
                  " pt, but the source's is " + fixed_number(g.W, 1) + " x " +
                  fixed_number(g.H, 1) + " pt");
}

std::string kept_hit_notice(int index, const std::string& term) {
  return "page " + std::to_string(index + 1) + ": the review left a hit of \"" + term +
         "\" uncovered";
}

// Rejected hits are not counted: three hits of a term with one rejected are reported as 2.
PageOutcome outcome(const PlannedPage& planned, const AppliedMarks& applied) {
  PageOutcome page;
  page.strip = strip_description(planned);
  for (const PlannedHit& hit : planned.hits)
    if (!hit.rejected) add_hits(page.hits, hit.term, 1);
  page.images_removed = applied.removed_images;
  page.images_blanked = applied.blanked_images;
  return page;
}

}  // namespace

// Only an unset label becomes the default; one set to empty stays empty, and redact_page then
// writes no label.
PageRedaction::PageRedaction(fz_context* ctx, const JobOptions& options, const TermSet& terms,
                             int threads)
    : ctx_(ctx),
      label_(options.label.value_or(kDefaultLabel)),
      terms_(terms),
      threads_(threads),
      images_(options.images) {}

void PageRedaction::finish(pdf_document* doc) const { touched_.blank_in_place(ctx_, doc); }

void PageRedaction::redact_page(pdf_document* doc, pdf_page* page, int index,
                                const PlannedPage& planned, Result& result) {
  const PageGeometry g = page_geometry(ctx_, page);
  // Comes before any change to the page or the result, so a refused page leaves both as they were.
  refuse_other_page(g, index, planned);
  PageMarks marks(g);
  // Held within reach before it is turned: a plan's box may be as large as a float.
  const auto mark = [&](const PlanBox& box) {
    marks.mark(g.visible_rect_to_page(within_reach(visible_rect(box))));
  };
  for (const PlanBox& box : planned.strip_boxes) mark(box);
  // The source's own, read again: the digest binds the plan to the file they come from.
  marks.take_existing_redactions(ctx_, page);
  for (const PlannedHit& hit : planned.hits) {
    if (hit.rejected) {
      result.notices.push_back(kept_hit_notice(index, hit.term));
      continue;
    }
    mark(hit.box);
  }
  for (const PlanBox& box : planned.added) mark(box);
  // One pass applies all the marks; touched_ takes in what finish needs later for images that are
  // drawn elsewhere too.
  const AppliedMarks applied = marks.apply(ctx_, doc, page, threads_, images_, &touched_);
  if (applied.lost_most_of_page) result.notices.push_back(lost_image_notice(index, images_));
  result.pages.push_back(outcome(planned, applied));
  scrub_page_annotations(ctx_, doc, page, marks.pdf_rects(), terms_);
  // Written last, since the label lies inside a marked strip box and would be removed by the marks
  // if it were there before them.
  if (!planned.strip_boxes.empty() && !label_.empty())
    write_page_label(doc, page, index, g, planned.strip_boxes);
}

// The label goes into the largest strip box, along its long side.
void PageRedaction::write_page_label(pdf_document* doc, pdf_page* page, int index,
                                     const PageGeometry& g,
                                     const std::vector<PlanBox>& strip_boxes) {
  const PlanBox* largest = &strip_boxes.front();
  for (const PlanBox& box : strip_boxes)
    if (area(box) > area(*largest)) largest = &box;
  const fz_rect visible = visible_rect(*largest);
  const float width = visible.x1 - visible.x0, height = visible.y1 - visible.y0;
  try {
    // A strip 100 wide and 800 high on a page with rotation 270 gives (90 + 270) % 360 = 0; with
    // rotation 0 it gives 90. A square box counts as high. The shorter side sets the font size,
    // here 100, so 42.
    const bool upright = width > height;
    const int turn = ((upright ? 0 : 90) + g.rotation) % 360;
    WrittenLabel written;
    written.page = index;
    if (write_label(ctx_, doc, page, g, g.visible_rect_to_page(visible),
                    label_font_size(std::min(width, height)), turn, label_, &written))
      labels_.push_back(std::move(written));
  } catch (...) {
    // A page whose label cannot be written simply has none.
  }
}

}  // namespace redact

/*
 * Applies edits by hand to a redaction plan: moving an edge of a strip box, adding a drawn box,
 * removing a strip box. move_strip_edge can carry a move over to the other pages; it finds the
 * matching box on each by overlap, with places taken as fractions of the page so that pages of
 * different sizes compare. set_edge does every edge move, and so keeps the limits and marks the
 * page as edited.
 */
#include "inkveil/plan_edits.h"

#include <algorithm>
#include <cstddef>

namespace inkveil {

namespace {

// Neither a dragged edge nor a drawn box may make a box thinner than this, in points.
constexpr float kSmallest = 2.0f;

bool is_horizontal(BoxEdge edge) { return edge == BoxEdge::left || edge == BoxEdge::right; }

float page_size(const redact::PlannedPage& page, BoxEdge edge) {
  return is_horizontal(edge) ? page.width : page.height;
}

float& edge_of(redact::PlanBox& box, BoxEdge edge) {
  switch (edge) {
    case BoxEdge::left:
      return box.x0;
    case BoxEdge::top:
      return box.y0;
    case BoxEdge::right:
      return box.x1;
    case BoxEdge::bottom:
      break;
  }
  return box.y1;
}

// An edge stops short of the opposite one. With x0 100, x1 200 and a page 600 wide, a left edge
// dragged to 250 stops at 198, and a right edge dragged to 50 stops at 102.
void set_edge(redact::PlannedPage& page, redact::PlanBox& box, BoxEdge edge, float value) {
  const bool low = edge == BoxEdge::left || edge == BoxEdge::top;
  const float opposite = is_horizontal(edge) ? (low ? box.x1 : box.x0) : (low ? box.y1 : box.y0);
  const float bound = low ? std::min(opposite - kSmallest, page_size(page, edge))
                          : std::max(opposite + kSmallest, 0.0f);
  float& moved = edge_of(box, edge);
  // std::clamp needs its lower bound not above its upper one. The inner max and min see to that
  // for a box at or past the page's border, where the border wins over the least thickness.
  moved = low ? std::clamp(value, 0.0f, std::max(bound, 0.0f))
              : std::clamp(value, std::min(bound, page_size(page, edge)), page_size(page, edge));
  page.strip = "edited";
}

struct Fractions {
  float x0, y0, x1, y1;
};

Fractions fractions(const redact::PlannedPage& page, const redact::PlanBox& box) {
  // The floor of 1 keeps a page without a size from dividing by zero.
  const float w = std::max(page.width, 1.0f), h = std::max(page.height, 1.0f);
  return {box.x0 / w, box.y0 / h, box.x1 / w, box.y1 / h};
}

float overlap(const Fractions& a, const Fractions& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

// The strip box of page that lies most where `where` lay; none when none overlaps it.
redact::PlanBox* matching_box(redact::PlannedPage& page, const Fractions& where) {
  redact::PlanBox* best = nullptr;
  float best_overlap = 0;
  for (redact::PlanBox& box : page.strip_boxes) {
    const float o = overlap(fractions(page, box), where);
    // Starting from 0 with a strict comparison leaves out boxes that merely touch, and gives a tie
    // to the earlier box.
    if (o > best_overlap) {
      best_overlap = o;
      best = &box;
    }
  }
  return best;
}

}  // namespace

float edge_value(const redact::PlanBox& box, BoxEdge edge) {
  redact::PlanBox copy = box;
  return edge_of(copy, edge);
}

void move_strip_edge(redact::FilePlan& plan, int page, int box, BoxEdge edge, float value,
                     bool every_page) {
  if (page < 0 || static_cast<std::size_t>(page) >= plan.pages.size()) return;
  redact::PlannedPage& edited = plan.pages[static_cast<std::size_t>(page)];
  if (box < 0 || static_cast<std::size_t>(box) >= edited.strip_boxes.size()) return;
  redact::PlanBox& moved = edited.strip_boxes[static_cast<std::size_t>(box)];
  // Taken before set_edge changes the box, because the other pages are searched for where it lay,
  // not for where it went.
  const Fractions where = fractions(edited, moved);
  const float before = edge_value(moved, edge);
  set_edge(edited, moved, edge, value);
  if (!every_page) return;
  // Measured from the edge as it ended up, after the limits, not from the value asked for. A move
  // from 100 to 130 on a page 600 wide is 0.05, which moves the edge by 60 on a page 1200 wide.
  const float shift = (edge_value(moved, edge) - before) / std::max(page_size(edited, edge), 1.0f);
  for (std::size_t i = 0; i < plan.pages.size(); ++i) {
    if (i == static_cast<std::size_t>(page)) continue;
    redact::PlannedPage& other = plan.pages[i];
    redact::PlanBox* match = matching_box(other, where);
    if (!match) continue;
    // Limited by its own page and box, so it may move less than the share. A page without a match
    // is left untouched, its strip value too.
    set_edge(other, *match, edge, edge_value(*match, edge) + shift * page_size(other, edge));
  }
}

bool add_drawn_box(redact::PlannedPage& page, redact::PlanBox box) {
  // The box may be drawn from any corner: min and max put the corners in order before they are cut
  // to the page. One wholly outside shrinks to no width or height and is refused below.
  redact::PlanBox cut{std::clamp(std::min(box.x0, box.x1), 0.0f, page.width),
                      std::clamp(std::min(box.y0, box.y1), 0.0f, page.height),
                      std::clamp(std::max(box.x0, box.x1), 0.0f, page.width),
                      std::clamp(std::max(box.y0, box.y1), 0.0f, page.height)};
  if (cut.x1 - cut.x0 < kSmallest || cut.y1 - cut.y0 < kSmallest) return false;
  page.added.push_back(cut);
  return true;
}

void remove_strip_box(redact::PlannedPage& page, int box) {
  if (box < 0 || static_cast<std::size_t>(box) >= page.strip_boxes.size()) return;
  // Later boxes move down by one, so indexes held from before no longer fit.
  page.strip_boxes.erase(page.strip_boxes.begin() + box);
  page.strip = page.strip_boxes.empty() ? "" : "edited";
}

}  // namespace inkveil

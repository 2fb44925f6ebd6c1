#pragma once
// The reviewer's changes to a file's plan: the strip's edges moved, hits rejected or restored,
// boxes drawn and deleted. Boxes are in points on the page as shown, origin top left, y down.
#include "redact_pdf/plan.h"

namespace inkveil {

enum class BoxEdge { left, top, right, bottom };

// Moves `edge` of strip box `box` of page `page` to `value`, kept on the page and short of the
// opposite edge. With every_page, each other page moves the same edge of its box that lies
// where this one lay (in fractions of the page) by the same fraction of its size; pages
// without such a box keep theirs. An edited page's strip description becomes "edited".
// Out-of-range pages or boxes change nothing.
void move_strip_edge(redact::FilePlan& plan, int page, int box, BoxEdge edge, float value,
                     bool every_page);

// A box's edge as a number: x for left and right, y for top and bottom.
float edge_value(const redact::PlanBox& box, BoxEdge edge);

// Adds a box the reviewer drew, its corners in any order, cut to the page. False when what is
// left is too small to be meant (under 2 points a side) and nothing was added.
bool add_drawn_box(redact::PlannedPage& page, redact::PlanBox box);

// Takes a strip box away (a mark that identifies nobody): the strip is then an edited one.
void remove_strip_box(redact::PlannedPage& page, int box);

}  // namespace inkveil

#pragma once
// The rectangles that cover a table: its outline as a few rectangles, taken over its border
// rules, and rectangles that nearly fill their union made one.
#include <vector>

#include "ruled_lines.h"
#include "sheet_regions.h"

namespace redact {

// The table's outline, column by column, as at most three rectangles: one for a plain block,
// more where it is stepped; each cell reaches pad over the lines around it.
std::vector<PixelBox> outline(const SheetRegions& regions, const CellTable& t, int step, int pad);

// Rectangles that together nearly fill their union become one, and slivers (thinner than
// sliver) join what they touch.
void merge_close(std::vector<PixelBox>& boxes, int sliver);

struct BorderGaps {
  int pad;        // how far the box reaches past its cells
  int gap;        // between two lines of one border
  int frame_gap;  // between the block's border and the frame's, across a blank inside the frame
};

// Moves each side of b out over the rules that border it, a gap of up to `gap` between them, or
// up to `frame_gap` across a blank that is neither drawing, margin nor cell.
void take_border_rules(const RuledLines& lines, const SheetRegions& regions, PixelBox& b,
                       const BorderGaps& gaps);

bool touching(const PixelBox& a, const PixelBox& b);

}  // namespace redact

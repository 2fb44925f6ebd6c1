#pragma once
// The marks that stand on a found block: a firm's logo over the lettering of its box.
#include <vector>

#include "ink_components.h"
#include "ruled_lines.h"
#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

// The logos that stand alone on top of a block at the sheet's foot whose top no rule closes,
// within the block's width: a firm's logo over its address, an owner's over theirs. Where the
// block's width up to the logos' top holds nothing else, one box covers that width with them.
// Lettering in another table's cells is that table's. Each reaches pad past its ink.
std::vector<PixelBox> logos_on_blocks(const SheetRaster& r, const InkComponents& ink,
                                      const RuledLines& lines, const SheetRegions& regions,
                                      const std::vector<PixelBox>& blocks, int pad);

}  // namespace redact

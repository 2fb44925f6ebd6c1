#pragma once
// Marks that identify a firm wherever they stand on a sheet, found by their shape: round seals
// and stamps, a closed ring with lettering set round inside it.
#include <vector>

#include "ink_components.h"
#include "ruled_lines.h"
#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

// The boxes (pixels, inclusive) of the seals on the sheet's picture, each reaching pad past
// its ring.
std::vector<PixelBox> find_round_seals(const SheetRaster& r, const InkComponents& ink, int pad);

// The lines of lettering outside a framed sheet's frame, in its margin (plot stamps
// with a user or a file's path, copyright lines), each reaching pad past its letters.
std::vector<PixelBox> find_margin_lettering(const SheetRaster& r, const RuledLines& lines,
                                            const SheetRegions& regions, int pad);

}  // namespace redact

#pragma once
// Marks that identify a firm wherever they stand on a sheet, found by their shape: round seals
// and stamps, a closed ring with lettering set round inside it.
#include <vector>

#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

// The boxes (pixels, inclusive) of the seals on the sheet's picture, each reaching pad past
// its ring.
std::vector<PixelBox> find_round_seals(const SheetRaster& r, int pad);

}  // namespace redact

#pragma once
// Lettering at a sheet's foot: a band of it that no box holds, and the lettering that stands on
// a band's rules.
#include <optional>
#include <vector>

#include "ruled_lines.h"
#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

// Words and lines of lettering (ink that is no ruled line) as boxes: lettering pixels within
// `join` of each other are one.
std::vector<PixelBox> lettering_blobs(const SheetRaster& r, const RuledLines& lines, int join);

// The lines of text below a clear gap under the drawing, at the foot of the sheet.
std::optional<PixelBox> open_foot_band(const SheetRaster& r, const RuledLines& lines);

// Adds to boxes the lettering that touches the bands among them from above (and what touches
// that), one box per inscription. A band whose lettering mostly stands over it, not in its
// rows, is replaced by that lettering and what is lettered in its rows.
void add_lettering_on_bands(const SheetRaster& r, const RuledLines& lines,
                            std::vector<PixelBox>& boxes, int pad);

}  // namespace redact

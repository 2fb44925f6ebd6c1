#pragma once
// Which tables of a sheet's cells are its title block and identity boxes, judged by where they
// stand against the frame, their cells and what the cells hold.
#include <optional>
#include <vector>

#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

struct SheetLayout {
  const SheetRaster& raster;
  const SheetRegions& regions;
  PixelBox outer;  // everything inside the sheet's outermost line
  int zone_border = 0;
  bool framed = false;  // a line runs round the drawing
};

// The frame around the drawing, and the zone border's depth where there is one. Marks the
// regions' margin cells.
SheetLayout read_layout(const SheetRaster& raster, SheetRegions& regions);

// Where an identity table stands: in the bottom-right corner or across the foot, as a band
// down the right edge, or elsewhere (another corner, the margin).
enum class Stand { No, Foot, Band, Elsewhere };

Stand identity_table(const SheetLayout& s, const CellTable& t);

// A narrow table on its long side against the right edge from a corner of the frame: a title
// strip down part of the edge, or a corner block on a sheet drawn turned.
bool side_strip(const SheetLayout& s, const CellTable& t);

// A table in the bottom-right corner taller than `tallest` is a block with tables stacked on it
// (a parts list, a bill of materials): only the block is kept. slack: the width of a step.
CellTable foot_of(const SheetRegions& regions, const CellTable& t, int tallest, int slack);

// Joins to block the tables stacked on it (within tallest of its foot), or with no tallest
// those stacked on it or hung below it, of the same width: rows parted from it by a long line.
void add_stacked_rows(const SheetLayout& s, std::vector<CellTable>& tables,
                      std::vector<bool>& taken, CellTable& block, int step,
                      std::optional<int> tallest);

// Joins to block the tables beside it of its height, parted from it by a long line.
void add_tables_beside(const SheetLayout& s, std::vector<CellTable>& tables,
                       std::vector<bool>& taken, CellTable& block, int step);

// Joins to block the fields within its rows (its columns, if taller than wide) that are no
// cells (an L round a logo's box) and the boxes only they reach, out to its outer lines.
void add_fields_within(const SheetLayout& s, CellTable& block, int step);

}  // namespace redact

#include "block_tables.h"

#include <algorithm>
#include <cmath>

#include "sheet_units.h"

namespace redact {

namespace {

constexpr float kZoneBorderMost = 20 * kMillimetre;
constexpr float kZoneBorderLeast = 1 * kMillimetre;
constexpr double kTouching = 0.015;  // of the sheet's side: a table touches an edge
constexpr double kLeastFill = 0.5;   // a table's cells fill its box at least this much
constexpr double kLeastContent = 0.002;
constexpr size_t kManyCells = 12;
constexpr double kBandDepth = 0.2;  // a band is narrow across its edge
constexpr double kBandLeastDepth = 0.02;
constexpr double kMarginColumnLeast = 0.03;  // of the height
constexpr double kMarginColumnMost = 0.75;
constexpr double kMarginColumnFoot = 0.5;          // its boxes stand in the lower half
constexpr float kWidestMargin = 25 * kMillimetre;  // a binding margin is 20 mm
constexpr double kBlockWidth = 0.75;               // a block in a corner is smaller than that
constexpr double kBlockHeight = 0.5;
constexpr double kHeadBoxWidth = 0.25;
constexpr double kHeadBoxHeight = 0.08;
// A strip down the right edge over part of its height, or a corner block turned with its sheet,
// is narrower than any upright corner block (ISO 7200 180 mm, ASME 170 mm, GOST 185 mm) and
// stands on its long side: at least twice as tall as wide and longer than a block is wide.
constexpr float kSideStripWidest = 150 * kMillimetre;
constexpr float kSideStripShortest = 100 * kMillimetre;
constexpr float kSideStripNarrowest = 25 * kMillimetre;  // a strip's lettering needs the room
// A block turned with its sheet, standing at the head, is no longer than a block is wide; a
// strip down the edge reaches the foot, where the sheet's number is.
constexpr float kTurnedBlockLongest = 200 * kMillimetre;
// A box in a head corner is large enough to letter a drawing's number in (GOST's copy of it is
// 70 x 14 mm); a sheet's count alone (a 10 mm box) says nothing of who made it.
constexpr float kHeadBoxLeastWidth = 15 * kMillimetre;
constexpr float kHeadBoxLeastHeight = 5 * kMillimetre;

PixelBox outer_box(const SheetRegions& regions) {
  PixelBox box = PixelBox::none();
  for (const SheetArea& a : regions.areas)
    if (!a.on_border) box.add(a.box);
  return box;
}

// A zone border is a ring of cells between the sheet's outer line and its frame, as deep on
// every side; its depth shows above the drawing and left of it, where no title block stands.
// The shallower of the two: a binding margin is deeper, on the left or, on a sheet drawn
// turned, at the top.
int zone_border_depth(const SheetRaster& r, const SheetRegions& regions, const PixelBox& outer) {
  const int gap = std::min(regions.drawing.y0 - outer.y0, regions.drawing.x0 - outer.x0);
  return gap >= pixels(r, kZoneBorderLeast) && gap <= pixels(r, kZoneBorderMost) ? gap : 0;
}

struct Placement {
  bool right, bottom, left, top;
};

// Where a table stands against the frame (inside the zone border, where there is one).
Placement placement(const SheetLayout& s, const PixelBox& b) {
  const PixelBox& o = s.outer;
  const int z = s.zone_border;
  const int tx = int(kTouching * s.raster.width) + pixels(s.raster, kThinLine);
  const int ty = int(kTouching * s.raster.height) + pixels(s.raster, kThinLine);
  return {b.x1 >= o.x1 - z - tx, b.y1 >= o.y1 - z - ty, b.x0 <= o.x0 + z + tx,
          b.y0 <= o.y0 + z + ty};
}

// A column of boxes in the margin beside the frame, in its lower half (approvals, signatures,
// archive numbers); a zone border's ring runs the whole height.
bool margin_column(const SheetLayout& s, const CellTable& t) {
  const PixelBox& d = s.regions.drawing;
  return s.framed && t.box.x1 <= d.x0 + pixels(s.raster, kThinLine) &&
         t.box.x1 <= s.outer.x0 + pixels(s.raster, kWidestMargin) &&
         (t.content > 0 || t.cells.size() >= 3) &&
         t.box.y1 >= kMarginColumnFoot * s.raster.height &&
         t.box.height() >= kMarginColumnLeast * s.raster.height &&
         t.box.height() <= kMarginColumnMost * s.raster.height;
}

// A narrow table on its long side against the right edge, from a corner of the frame: a title
// strip down part of the edge, or a corner block on a sheet drawn turned.
bool side_strip_at(const SheetLayout& s, const CellTable& t, const Placement& at) {
  const int width = t.box.width(), height = t.box.height();
  const bool turned_block = at.top && height <= pixels(s.raster, kTurnedBlockLongest);
  return s.framed && at.right && (at.bottom || turned_block) &&
         width >= pixels(s.raster, kSideStripNarrowest) &&
         width <= pixels(s.raster, kSideStripWidest) && height >= 2 * width &&
         height >= pixels(s.raster, kSideStripShortest);
}

// A single box in a top corner holding lettering: the copy of the drawing number that
// standards put there (turned upside down on GOST sheets), or a stamp's box.
// Measured against the drawing's own corners: a binding margin keeps the frame's left side
// further in than the zone border's depth.
bool head_corner_box(const SheetLayout& s, const CellTable& t) {
  const PixelBox& b = t.box;
  const PixelBox& d = s.regions.drawing;
  const int tx = int(kTouching * s.raster.width) + pixels(s.raster, kThinLine);
  const int ty = int(kTouching * s.raster.height) + pixels(s.raster, kThinLine);
  const double wide = double(b.width()) / s.raster.width;
  const double tall = double(b.height()) / s.raster.height;
  return t.cells.size() == 1 && b.y0 <= d.y0 + ty && (b.x0 <= d.x0 + tx || b.x1 >= d.x1 - tx) &&
         wide <= kHeadBoxWidth && tall <= kHeadBoxHeight &&
         b.width() >= pixels(s.raster, kHeadBoxLeastWidth) &&
         b.height() >= pixels(s.raster, kHeadBoxLeastHeight) &&
         double(t.content) >= kLeastContent * double(t.pixels);
}

}  // namespace

SheetLayout read_layout(const SheetRaster& raster, SheetRegions& regions) {
  SheetLayout layout{raster, regions, outer_box(regions), 0};
  layout.zone_border = zone_border_depth(raster, regions, layout.outer);
  layout.framed = std::none_of(regions.areas.begin(), regions.areas.end(),
                               [](const SheetArea& a) { return a.drawing && a.on_border; });
  const int thin = thin_line(raster);
  if (layout.zone_border > 0) mark_margin(regions, layout.outer, layout.zone_border + thin / 2);
  return layout;
}

bool side_strip(const SheetLayout& s, const CellTable& t) {
  return side_strip_at(s, t, placement(s, t.box));
}

Stand identity_table(const SheetLayout& s, const CellTable& t) {
  if (margin_column(s, t)) return Stand::Elsewhere;
  const Placement at = placement(s, t.box);
  if (head_corner_box(s, t)) return Stand::Elsewhere;
  if (t.cells.size() < 2) return Stand::No;
  if (double(t.pixels) < kLeastFill * double(t.box.area())) return Stand::No;
  // An unfilled template still has a title block's many cells.
  if (double(t.content) < kLeastContent * double(t.pixels) && t.cells.size() < kManyCells)
    return Stand::No;
  const double wide = double(t.box.width()) / s.raster.width;
  const double tall = double(t.box.height()) / s.raster.height;
  // A band stands where title blocks do; one down the edge is deeper than a zone border.
  const bool band_across = wide >= kBandLength && tall <= kBandDepth && at.bottom;
  const bool band_down =
      (tall >= kBandLength && wide <= kBandDepth && wide >= kBandLeastDepth && at.right) ||
      side_strip_at(s, t, at);
  // Title blocks stand at the foot of a sheet; at its head only a small box does (a copy of
  // the drawing number, a stamp), not the tables of data that often sit there.
  const bool at_foot = at.bottom && wide <= kBlockWidth && tall <= kBlockHeight;
  const bool at_head = at.top && wide <= kHeadBoxWidth && tall <= kHeadBoxHeight;
  const bool in_corner = (at.right || at.left) && (at_foot || at_head);
  if (band_down) return Stand::Band;
  // Parts lists and bills of materials are stacked on the block in the bottom-right corner.
  if ((band_across || in_corner) && at.bottom && at.right) return Stand::Foot;
  return band_across || in_corner ? Stand::Elsewhere : Stand::No;
}

namespace {

void add_cell(const SheetRegions& regions, CellTable& t, int cell) {
  const SheetArea& a = regions.areas[cell];
  t.cells.push_back(cell);
  t.box.add(a.box);
  t.pixels += a.pixels;
  t.content += a.content;
}

// The lines that cross the whole table: rows where no cell is, one position per line.
std::vector<int> lines_across(const SheetRegions& regions, const CellTable& t) {
  std::vector<int> cells_in_row(size_t(t.box.height()), 0);
  for (int cell : t.cells) {
    const PixelBox& b = regions.areas[cell].box;
    for (int y = b.y0; y <= b.y1; ++y) ++cells_in_row[size_t(y - t.box.y0)];
  }
  std::vector<int> lines;
  for (int y = t.box.y0; y <= t.box.y1; ++y)
    if (cells_in_row[size_t(y - t.box.y0)] == 0 &&
        (y == t.box.y0 || cells_in_row[size_t(y - 1 - t.box.y0)] != 0))
      lines.push_back(y);
  return lines;
}

// Whether what stands on the line at y is as wide as what lies below it: a narrower table on
// a block is a step of the block (its revisions), a table as wide is stacked on it.
bool as_wide_above(const SheetRegions& regions, const CellTable& t, int y, int slack) {
  PixelBox above = PixelBox::none(), below = PixelBox::none();
  for (int cell : t.cells) {
    const PixelBox& b = regions.areas[cell].box;
    (b.y0 > y ? below : above).add(b);
  }
  // Tables on a corner block stand against the frame on the right: their left edges tell.
  return above.x1 >= above.x0 && below.x1 >= below.x0 && std::abs(above.x0 - below.x0) <= slack;
}

bool same_spacing(int a, int b, int slack) { return std::abs(a - b) <= std::max(slack, a / 5); }

}  // namespace

// A table at the foot of the sheet taller than a title block is a block with tables stacked on
// it (a parts list, a bill of materials). The block lies below the last of the list's evenly
// spaced rows, or else below the highest line across the table within a block's height.
CellTable foot_of(const SheetRegions& regions, const CellTable& t, int tallest, int slack) {
  if (t.box.height() <= tallest) return t;
  const std::vector<int> lines = lines_across(regions, t);
  const int lowest_top = t.box.y1 - tallest;
  std::optional<int> cut;
  for (size_t k = 2; k < lines.size(); ++k) {
    if (lines[k] < lowest_top) continue;
    const int gap = lines[k] - lines[k - 1], before = lines[k - 1] - lines[k - 2];
    const bool ends_rows =
        same_spacing(gap, before, slack) &&
        (k + 1 == lines.size() || !same_spacing(lines[k + 1] - lines[k], gap, slack));
    if (ends_rows && as_wide_above(regions, t, lines[k], slack)) {
      cut = lines[k];
      break;
    }
  }
  if (!cut)
    for (int y : lines)
      if (y >= lowest_top && as_wide_above(regions, t, y, slack)) {
        cut = y;
        break;
      }
  if (!cut) return t;
  CellTable foot;
  for (int cell : t.cells)
    if (regions.areas[cell].box.y0 > *cut) add_cell(regions, foot, cell);
  return foot;
}

namespace {

// Joins to block, until none is left, every table not yet taken that `joins` accepts.
template <typename Joins>
void join_tables(const SheetLayout& s, std::vector<CellTable>& tables, std::vector<bool>& taken,
                 CellTable& block, Joins joins) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < tables.size(); ++i) {
      if (taken[i] || !joins(tables[i])) continue;
      for (int cell : tables[i].cells) add_cell(s.regions, block, cell);
      taken[i] = grew = true;
    }
  }
}

}  // namespace

// The columns of a block that long lines part from it (a block on a sheet drawn turned: its
// rules across the block are long ones), beside it with the same height.
void add_tables_beside(const SheetLayout& s, std::vector<CellTable>& tables,
                       std::vector<bool>& taken, CellTable& block, int step) {
  const int gap = pixels(s.raster, kThinLine) + 2;
  join_tables(s, tables, taken, block, [&](const CellTable& t) {
    if (std::abs(t.box.y0 - block.box.y0) > step || std::abs(t.box.y1 - block.box.y1) > step)
      return false;
    const int left = block.box.x0 - t.box.x1, right = t.box.x0 - block.box.x1;
    return (left >= 0 && left <= gap) || (right >= 0 && right <= gap);
  });
}

// The fields of a block that are no cells, out to its outer lines: a firm's field drawn as an L
// round its logo's box (too little of its bounding box to be a cell), and the boxes within it.
// Such a field is lettered, touches the block across a thin line, and spans the block's depth
// (its width, for a block taller than wide) within its rows; none is drawing, margin or paper.
void add_fields_within(const SheetLayout& s, CellTable& block, int step) {
  const int gap = pixels(s.raster, kThinLine) + 2;
  const std::vector<SheetArea>& areas = s.regions.areas;
  std::vector<bool> in_block(areas.size(), false);
  for (int cell : block.cells) in_block[size_t(cell)] = true;
  const PixelBox k = block.box;
  const bool across = k.width() >= k.height();
  const auto spans_depth = [&](const PixelBox& b) {
    return across ? b.y0 <= k.y0 + step && b.y1 >= k.y1 - step && b.y0 >= k.y0 - step &&
                        b.y1 <= k.y1 + step
                  : b.x0 <= k.x0 + step && b.x1 >= k.x1 - step && b.x0 >= k.x0 - step &&
                        b.x1 <= k.x1 + step;
  };
  const auto inside = [](const PixelBox& b, const PixelBox& in) {
    return b.x0 >= in.x0 && b.x1 <= in.x1 && b.y0 >= in.y0 && b.y1 <= in.y1;
  };
  for (size_t i = 0; i < areas.size(); ++i) {
    const SheetArea& a = areas[i];
    const PixelBox& b = a.box;
    if (in_block[i] || a.drawing || a.margin || a.on_border || a.is_cell() || a.content == 0 ||
        !spans_depth(b))
      continue;
    if (b.x0 > k.x1 + gap || k.x0 > b.x1 + gap || b.y0 > k.y1 + gap || k.y0 > b.y1 + gap) continue;
    add_cell(s.regions, block, int(i));
    in_block[i] = true;
    for (size_t j = 0; j < areas.size(); ++j)
      if (!in_block[j] && areas[j].is_cell() && inside(areas[j].box, b)) {
        add_cell(s.regions, block, int(j));
        in_block[j] = true;
      }
  }
}

// The rows of a block or band that long lines part from it (a band's lines run the sheet's
// width; a dimension line may run on into a band's rule), stacked on it or hung below it with
// the same width. A block at the foot grows only upwards, within a title block's height.
void add_stacked_rows(const SheetLayout& s, std::vector<CellTable>& tables,
                      std::vector<bool>& taken, CellTable& block, int step,
                      std::optional<int> tallest) {
  const int gap = pixels(s.raster, kThinLine) + 2;
  join_tables(s, tables, taken, block, [&](const CellTable& t) {
    if (std::abs(t.box.x0 - block.box.x0) > step || std::abs(t.box.x1 - block.box.x1) > step)
      return false;
    const int above = block.box.y0 - t.box.y1, below = t.box.y0 - block.box.y1;
    const bool stacked =
        above >= 0 && above <= gap && (!tallest || block.box.y1 - t.box.y0 <= *tallest);
    const bool hung = !tallest && below >= 0 && below <= gap;
    return stacked || hung;
  });
}

}  // namespace redact

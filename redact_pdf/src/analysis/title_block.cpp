#include "title_block.h"

#include <algorithm>
#include <optional>

#include "block_logos.h"
#include "block_outline.h"
#include "block_tables.h"
#include "foot_lettering.h"
#include "identity_marks.h"
#include "ruled_lines.h"
#include "sheet_raster.h"
#include "sheet_regions.h"
#include "sheet_units.h"

namespace redact {

namespace {

// Ruled lines are at least this long: a cell's side is, a letter's stroke mostly is not.
constexpr float kShortestLine = 4 * kMillimetre;
constexpr double kDrawingShare = 0.03;  // an area this large is drawing, not a cell
// A title block at a sheet's foot is no taller than this, or this share of the sheet.
constexpr float kTallestBlock = 60 * kMillimetre;
constexpr double kTallestShare = 0.12;
constexpr float kBorderGap = 1.5f * kMillimetre;  // between the lines of a double border
constexpr float kFrameGap = 4 * kMillimetre;      // between a block's border and the frame's
constexpr double kStep = 0.01;  // of the sheet's side: a step in a block's outline

fz_rect to_visible(const SheetRaster& r, const PixelBox& b, float W, float H) {
  const auto at = [&](int v) { return float(v) / r.scale; };
  return fz_make_rect(std::max(0.0f, at(b.x0)), std::max(0.0f, at(b.y0)), std::min(W, at(b.x1 + 1)),
                      std::min(H, at(b.y1 + 1)));
}

// The tables that are the title block or an identity box: a block in the corner without what is
// stacked on it, with the rows that belong to it.
std::vector<CellTable> identity_tables(const SheetLayout& sheet, int tallest, int step) {
  std::vector<CellTable> tables = sheet.regions.tables;
  std::vector<bool> taken(tables.size(), false);
  std::vector<CellTable> found;
  // A strip down the right edge whose rows long lines part (a wall's line run on into a rule),
  // or a block turned with its sheet, whose rules across it are long, is judged whole: each of
  // its tables alone reaches neither the foot nor the head, or is too narrow for a block.
  for (size_t i = 0; i < tables.size(); ++i) {
    if (taken[i]) continue;
    CellTable column = tables[i];
    std::vector<bool> joined = taken;
    joined[i] = true;
    add_stacked_rows(sheet, tables, joined, column, step, std::nullopt);
    add_tables_beside(sheet, tables, joined, column, step);
    if (column.cells.size() == tables[i].cells.size() || !side_strip(sheet, column)) continue;
    taken = joined;
    found.push_back(column);
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    if (taken[i]) continue;
    const Stand stand = identity_table(sheet, tables[i]);
    if (stand == Stand::No) continue;
    taken[i] = true;
    found.push_back(stand == Stand::Foot ? foot_of(sheet.regions, tables[i], tallest, step)
                                         : tables[i]);
  }
  for (CellTable& t : found) {
    const Stand stand = identity_table(sheet, t);
    if (stand == Stand::Foot) add_stacked_rows(sheet, tables, taken, t, step, tallest);
    if (stand == Stand::Band) add_stacked_rows(sheet, tables, taken, t, step, std::nullopt);
    add_tables_beside(sheet, tables, taken, t, step);
    add_fields_within(sheet, t, step);
  }
  return found;
}

}  // namespace

namespace {

bool inside(const PixelBox& a, const PixelBox& b) {
  return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

std::vector<PixelBox> block_boxes(const SheetRaster& raster, const RuledLines& lines,
                                  SheetRegions& regions, std::vector<PixelBox>& stamps) {
  if (!regions.has_drawing()) return {};
  const SheetLayout sheet = read_layout(raster, regions);
  if (sheet.framed) stamps = find_margin_lettering(raster, lines, regions, thin_line(raster));
  const int thin = thin_line(raster);
  group_into_tables(regions, lines, thin);

  const int step = std::max(2, int(kStep * std::max(raster.width, raster.height)));
  // Past the cells' own edges, over the table's outer line.
  const int pad = thin;
  const int tallest = std::max(pixels(raster, kTallestBlock), int(kTallestShare * raster.height));
  std::vector<PixelBox> boxes;
  for (const CellTable& t : identity_tables(sheet, tallest, step))
    if (!t.cells.empty())
      for (const PixelBox& b : outline(regions, t, step, pad)) boxes.push_back(b);
  add_lettering_on_bands(raster, lines, boxes, pad);
  if (boxes.empty())
    if (const auto band = open_foot_band(raster, lines))
      boxes.push_back({band->x0 - pad, band->y0 - pad, band->x1 + pad, band->y1 + pad});
  const BorderGaps gaps{pad, std::max(2, pixels(raster, kBorderGap)), pixels(raster, kFrameGap)};
  for (PixelBox& b : boxes) take_border_rules(lines, regions, b, gaps);
  merge_close(boxes, step);
  return boxes;
}

}  // namespace

SheetIdentity find_title_blocks(fz_context* ctx, pdf_page* page, const PageGeometry& g) {
  const SheetRaster raster = render_sheet(ctx, page);
  if (raster.width < 16 || raster.height < 16) return {};
  const RuledLines lines = find_ruled_lines(raster, std::max(6, pixels(raster, kShortestLine)));
  const long sheet_pixels = long(raster.width) * raster.height;
  SheetRegions regions =
      find_sheet_areas(raster, lines, long(kDrawingShare * double(sheet_pixels)));
  const InkComponents ink(raster);
  std::vector<PixelBox> marks = find_round_seals(raster, ink, thin_line(raster));
  std::vector<PixelBox> stamps;
  const std::vector<PixelBox> blocks = block_boxes(raster, lines, regions, stamps);
  const std::vector<PixelBox> logos =
      logos_on_blocks(raster, ink, lines, regions, blocks, thin_line(raster));
  marks.insert(marks.end(), stamps.begin(), stamps.end());
  marks.insert(marks.end(), logos.begin(), logos.end());
  SheetIdentity found;
  for (const PixelBox& b : blocks) found.blocks.push_back(to_visible(raster, b, g.W, g.H));
  // A mark inside a block goes with it.
  for (const PixelBox& seal : marks)
    if (std::none_of(blocks.begin(), blocks.end(),
                     [&](const PixelBox& b) { return inside(seal, b); }))
      found.marks.push_back(to_visible(raster, seal, g.W, g.H));
  return found;
}

}  // namespace redact

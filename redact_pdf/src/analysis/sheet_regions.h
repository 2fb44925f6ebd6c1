#pragma once
// The regions a sheet's ruled lines enclose: the drawing area, the boxes inside it, and the
// cells of the tables around it (title block, identity boxes), grouped into tables.
#include <cstdint>
#include <vector>

#include "ruled_lines.h"
#include "sheet_raster.h"

namespace redact {

struct PixelBox {
  int x0, y0, x1, y1;  // inclusive
  // Holds nothing, and takes the first point or box added whole.
  static constexpr PixelBox none() { return {1 << 30, 1 << 30, -1, -1}; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  long area() const { return long(width()) * height(); }
  void add(int x, int y);
  void add(const PixelBox& other);
};

struct SheetArea {
  long pixels = 0;
  long content = 0;  // ink that is no ruled line: text, lettering, symbols
  PixelBox box = PixelBox::none();
  bool on_border = false;  // the paper outside the sheet's outermost line
  bool drawing = false;    // a drawing area, or a box enclosed by one
  bool margin = false;     // wholly in the margin or zone border around the frame

  // A table's cell is a box: an area that fills little of its bounding box (the L of a
  // margin round a corner, the gap between two frames) is none.
  bool is_cell() const { return !drawing && !on_border && !margin && pixels * 2 >= box.area(); }
};

struct CellTable {
  std::vector<int> cells;  // indices of areas
  PixelBox box = PixelBox::none();
  long pixels = 0, content = 0;
};

struct SheetRegions {
  int width = 0, height = 0;
  std::vector<int> labels;  // per pixel: its area, or -1 on a ruled line
  std::vector<SheetArea> areas;
  std::vector<CellTable> tables;
  PixelBox drawing = PixelBox::none();  // around every drawing area; empty without one
  bool has_drawing() const { return drawing.x1 >= drawing.x0; }
  int label(int x, int y) const { return labels[size_t(y) * width + x]; }
};

// The areas between the ruled lines. min_drawing: the fewest pixels of an area taken as
// drawing area.
SheetRegions find_sheet_areas(const SheetRaster& sheet, const RuledLines& lines, long min_drawing);

// Marks the areas that lie wholly within depth of the edges of box (the sheet's outer line):
// the cells of a zone border or a margin, which no title block is made of.
void mark_margin(SheetRegions& regions, const PixelBox& box, int depth);

// Joins the cells into tables across thin lines that are not long ones, so that the frame does
// not join a title block to what lies outside it.
void group_into_tables(SheetRegions& regions, const RuledLines& lines, int thin_line);

}  // namespace redact

#pragma once
// What fills a sheet's drawing area: the views of a machined part (outlines, holes, centre
// lines, a hatched section, dimensions, notes), a floor plan, or a wiring schematic.
#include "cad_pen.h"
#include "glyph_outlines.h"

namespace fixture {

// A front view, a hatched section and a side view side by side, dimensioned, with notes below.
void draw_part_views(CadPen& pen, const UserBox& area);

// A building's floor plan whose thick outer walls run along the area's edges: its right wall is
// a thick line down the area's whole height at area.x1.
void draw_floor_plan(CadPen& pen, const UserBox& area);

// A wiring schematic: columns of component boxes from the area's top to its bottom, the last
// column's right side at area.x1, and the wires between them.
void draw_schematic(CadPen& pen, const UserBox& area);

}  // namespace fixture

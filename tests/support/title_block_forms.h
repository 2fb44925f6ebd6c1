#pragma once
// The title blocks and identity boxes of drawing sheets, after the forms of ISO 7200, ASME
// Y14.1, GOST 2.104 and architects' sheets, and the tables that stand beside them (revisions,
// a parts list). Each is drawn at the corner given and tells where it lies.
#include <string>
#include <vector>

#include "cad_pen.h"
#include "glyph_outlines.h"

namespace fixture {

struct DrawnForm {
  UserBox box;                     // its outer lines, PDF user space of the displayed sheet
  std::vector<std::string> words;  // entries written as real text
};

// Forms hung from their lower right corner (x1, y0).
DrawnForm iso_7200_block(CadPen& pen, double x1, double y0);               // 180 x 36 mm
DrawnForm asme_block(CadPen& pen, double x1, double y0, double unit);      // 170 x 50 mm
DrawnForm gost_form_1(CadPen& pen, double x1, double y0);                  // 185 x 55 mm
DrawnForm revision_table(CadPen& pen, double x1, double y0, double unit);  // 110 x 30 mm
// Forms laid from their lower left corner (x0, y0); the band and the parts list as wide as asked
// (points).
DrawnForm gost_form_2(CadPen& pen, double x0, double y0);                // 185 x 40 mm
DrawnForm gost_stamp_column(CadPen& pen, double x0, double y0);          // 12 x 145 mm
DrawnForm bottom_band(CadPen& pen, double x0, double y0, double width);  // 34 mm high
DrawnForm parts_list(CadPen& pen, double x0, double y0, double width, double unit);
DrawnForm firm_box(CadPen& pen, double x0, double y0, double unit);  // 64 x 30 mm
// A band hung from the upper right corner (x1, y1) down to y0, 58 mm wide.
DrawnForm right_band(CadPen& pen, double x1, double y0, double y1);

}  // namespace fixture

#pragma once
// Lettering drawn as the outlines of a standard font's glyphs: paths only, no text object, so
// that a text extractor finds nothing where a person reads a word.
#include <mupdf/fitz.h>

#include <string>

namespace fixture {

// Where and how big a word is drawn: its baseline starts at (x, y) in PDF user space. Turned 90
// degrees it reads bottom to top, as the vertical labels of drawings do.
struct Lettering {
  double x = 0, y = 0;
  double size = 12;  // points
  int turn = 0;      // 0 or 90
};

// Where a word lies in PDF user space (y up), from its descenders to its ascenders.
struct UserBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Content that fills Helvetica's glyph outlines for the text (m l c h f). Characters Helvetica
// lacks come from MuPDF's fallback fonts (Cyrillic, Hebrew); a word with Hebrew letters is laid
// out right to left, the text given in reading order.
std::string filled_lettering(fz_context* ctx, const std::string& utf8, const Lettering& at);
// The same outlines stroked and not filled (m l c h S), as CAD programs draw their lettering.
std::string stroked_lettering(fz_context* ctx, const std::string& utf8, const Lettering& at,
                              double line_width);

// The text's advance in points at that size, with Helvetica's widths.
double lettering_width(fz_context* ctx, const std::string& utf8, double size);
// The box the lettering covers (the turn applied), a little generous around the glyphs.
UserBox lettering_box(fz_context* ctx, const std::string& utf8, const Lettering& at);

}  // namespace fixture

#pragma once
// When a glyph counts as lying under a mark, for the content pass that removes it and for the
// reading that predicts what the pass leaves. A glyph goes when the middle of its box lies inside
// a mark: a glyph that a mark merely grazes (the line above a masked term on tightly set text)
// stays whole, and a glyph that goes while part of it lies outside the mark has its cell painted
// black as well, so that nothing is removed that stays unpainted.
#include <mupdf/fitz.h>

#include <set>

#include "mark_index.h"

namespace redact {

// The mark that takes the glyph whose box (in the marks' space) is given, or nullptr.
inline const fz_rect* mark_taking_glyph(const MarkIndex& marks, fz_rect box) noexcept {
  return marks.holding({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
}

// The glyphs of a page's text (numbered as PageReading numbers them) that marks in visible space
// take: what the content pass will remove.
std::set<int> glyphs_under_marks(fz_stext_page* page, const MarkIndex& visible_marks);

}  // namespace redact

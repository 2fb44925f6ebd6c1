/*
 * Boxes the quad of each glyph from for_each_glyph upright, asks mark_taking_glyph about it and
 * collects the indices taken.
 */
#include "glyph_rule.h"

#include "page_reading.h"

namespace redact {

std::set<int> glyphs_under_marks(fz_stext_page* page, const MarkIndex& visible_marks) {
  std::set<int> under;
  if (visible_marks.empty()) return under;
  for_each_glyph(page, [&](int index, const fz_stext_line&, const fz_stext_char& ch) {
    if (mark_taking_glyph(visible_marks, fz_rect_from_quad(ch.quad))) under.insert(index);
  });
  return under;
}

}  // namespace redact

#pragma once
// A page's text as readers read it. Drawing order is what MuPDF's own text gives; viewers and
// other extractors read each line by position instead, so glyphs drawn in any order, and
// right-to-left words stored left to right, read as a person sees them. Both readings are
// folded into one text, with line ends also read as a hyphenating reader joins them.
#include <mupdf/fitz.h>

#include <set>
#include <vector>

#include "text_folding.h"

namespace redact {

struct Glyph {
  char32_t c;
  fz_quad quad;
  int visual_line;  // the line it stands on, by position
};

// A glyph as another reader than the text layer gives it (the words OCR reads), in visible space.
struct ReadGlyph {
  char32_t c;
  fz_quad quad;
  fz_point origin;  // on the baseline, where the glyph starts
  float size;       // the lettering's height
};

// One line of such glyphs, along dir (a unit vector); blanks between words are glyphs too.
struct ReadLine {
  fz_point dir = {1, 0};
  std::vector<ReadGlyph> glyphs;
};

class PageReading {
 public:
  // Glyphs listed in `skip` (by their number in drawing order) are not read.
  explicit PageReading(fz_stext_page* page, const std::set<int>& skip = {});
  explicit PageReading(const std::vector<ReadLine>& lines);

  const std::vector<Glyph>& glyphs() const { return glyphs_; }
  const FoldedText& folded() const { return folded_; }

 private:
  // visit(f) calls f(index, line, dir, glyph) for each glyph in drawing order, where line tells
  // the lines apart.
  template <typename Visit>
  void read(Visit&& visit, const std::set<int>& skip);

  std::vector<Glyph> glyphs_;
  FoldedText folded_;
};

// Glyphs in drawing order, as PageReading numbers them.
template <typename F>
void for_each_glyph(fz_stext_page* page, F&& f) {
  int index = 0;
  for (fz_stext_block* block = page->first_block; block; block = block->next) {
    if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
    for (fz_stext_line* line = block->u.t.first_line; line; line = line->next)
      for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) f(index++, *line, *ch);
  }
}

}  // namespace redact

/*
 * Recognises the engine's own labels in what is read back from a copy. label_glyphs works on one
 * page and matches by place and wording; leak_check hands its glyph numbers to PageReading.
 * remove_label_strings works on the text of the whole file and matches whole lines.
 */
#include "label_readback.h"

#include "file_scan.h"
#include "page_reading.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

// Goes by the mean of the four corners, so a rotated glyph, or one slightly over the edge, still
// counts.
bool inside(const fz_rect& box, const fz_quad& q) {
  const float cx = (q.ul.x + q.ur.x + q.ll.x + q.lr.x) / 4;
  const float cy = (q.ul.y + q.ur.y + q.ll.y + q.lr.y) / 4;
  return box.x0 <= cx && cx <= box.x1 && box.y0 <= cy && cy <= box.y1;
}

std::u32string without_blanks(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s)
    if (!text::is_whitespace(c)) out += c;
  return out;
}

}  // namespace

std::set<int> label_glyphs(fz_stext_page* page, const PageGeometry& geometry,
                           const std::vector<WrittenLabel>& labels, int page_index) {
  std::set<int> found;
  for (const WrittenLabel& label : labels) {
    if (label.page != page_index) continue;
    const fz_rect box = geometry.page_rect_to_visible(label.box);
    // The glyphs inside the strip, in drawing order; the label was drawn as one run of them.
    std::u32string chars;
    // Kept in step with chars: numbers[i] is the glyph number of chars[i], which turns a match
    // back into glyphs.
    std::vector<int> numbers;
    for_each_glyph(page, [&](int index, const fz_stext_line&, const fz_stext_char& ch) {
      if (ch.c < 0 || text::is_whitespace(static_cast<char32_t>(ch.c)) || !inside(box, ch.quad))
        return;
      // A glyph taken by an earlier label is not offered again.
      if (found.count(index)) return;
      chars += static_cast<char32_t>(ch.c);
      numbers.push_back(index);
    });
    size_t from = 0;
    for (const std::u32string& line : label.lines) {
      const std::u32string want = without_blanks(line);
      if (want.empty()) continue;
      const size_t at = chars.find(want, from);
      if (at == std::u32string::npos) continue;
      for (size_t i = at; i < at + want.size(); ++i) found.insert(numbers[i]);
      from = at + want.size();
    }
  }
  return found;
}

void remove_label_strings(std::string& file_text, const std::vector<WrittenLabel>& labels) {
  for (const WrittenLabel& label : labels) {
    for (const std::string& operand : label.strings) {
      const std::string piece = content_stream_strings(operand);  // read as the scan reads it
      if (piece.empty()) continue;
      // Pieces stand one a line; only a whole one is the label's.
      for (size_t at = file_text.find(piece); at != std::string::npos;
           at = file_text.find(piece, at + 1)) {
        // With the lines xAB and AB, a search for AB first meets the one after x and passes it
        // over, then erases the second. Only one line goes per written operand, so further copies
        // stay to be read.
        if (at == 0 || file_text[at - 1] == '\n') {
          file_text.erase(at, piece.size());
          break;
        }
      }
    }
  }
}

}  // namespace redact

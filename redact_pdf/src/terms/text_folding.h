#pragma once
// Text as terms are compared with it: compatibility forms (NFKC), full case folding, default-
// ignorable code points (zero-width space and joiner, soft hyphen, ...) removed, combining marks
// decomposed, and every run of whitespace one blank. Search and check fold alike, so what one
// finds the other finds.
#include <string>
#include <string_view>
#include <vector>

namespace redact {

// Stands between texts that are read separately; no term can match across it.
inline constexpr char32_t kTextBreak = 0xFFFF;

// Put before a name read from the file: it counts as a letter, so a short term never stands as
// a whole word at a name's start. No term holds it (it is a private-use character).
inline constexpr char32_t kNameMark = 0xE000;

// Letters, digits and combining marks make words, and control codes (which no text shows)
// join them; everything else bounds them.
bool is_word_char(char32_t c);

class FoldedText {
 public:
  // Appends the folded form of c; each folded character remembers `source`.
  void append(char32_t c, int source = -1);
  void append_utf8(std::string_view utf8, int source = -1);
  // A blank (collapsed with its neighbours) or a hard break, from no character.
  void append_blank() { append(U' '); }
  void append_break();

  const std::u32string& text() const { return text_; }
  const std::vector<int>& sources() const { return sources_; }

 private:
  void push(char32_t c, int source);
  std::u32string text_;
  std::vector<int> sources_;
};

// A whole text folded, without blanks at its ends.
std::u32string fold_text(std::string_view utf8);

}  // namespace redact

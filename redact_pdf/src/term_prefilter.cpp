#include "term_prefilter.h"

namespace redact {

namespace {

// The search's own character folding.
char32_t canon(int c) {
  if (c == 0xA0 || c == 0x2028 || c == 0x2029 || c == '\r' || c == '\n' || c == '\t') return ' ';
  if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
  return static_cast<char32_t>(fz_toupper(c));
}

void append_folded(std::u32string& out, int c) {
  const char32_t f = canon(c);
  if (f == U' ' && (out.empty() || out.back() == U' ')) return;
  out.push_back(f);
}

unsigned long long trigram(char32_t a, char32_t b, char32_t c) {
  return (static_cast<unsigned long long>(a) << 42) ^ (static_cast<unsigned long long>(b) << 21) ^ c;
}

}  // namespace

std::u32string fold_for_search(const std::string& utf8) {
  std::u32string out;
  const char* p = utf8.c_str();
  while (*p) {
    int c = 0;
    p += fz_chartorune(&c, p);
    append_folded(out, c);
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  return out;
}

TermPrefilter::TermPrefilter(fz_stext_page* page) {
  std::u32string text = U" ";
  for (fz_stext_block* block = page->first_block; block; block = block->next) {
    if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
    for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
      for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) append_folded(text, ch->c);
      append_folded(text, '\n');  // line and block ends count as whitespace
    }
  }
  for (char32_t c : text) chars_.insert(c);
  for (size_t i = 0; i + 2 < text.size(); ++i) trigrams_.insert(trigram(text[i], text[i + 1], text[i + 2]));
}

bool TermPrefilter::may_occur(const std::u32string& needle) const {
  if (needle.empty()) return true;
  for (char32_t c : needle)
    if (!chars_.count(c)) return false;
  for (size_t i = 0; i + 2 < needle.size(); ++i)
    if (!trigrams_.count(trigram(needle[i], needle[i + 1], needle[i + 2]))) return false;
  return true;
}

}  // namespace redact

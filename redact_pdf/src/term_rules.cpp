#include "term_rules.h"

#include <algorithm>

#include "redact_pdf/text.h"

namespace redact {

bool is_short_term(const std::string& term) { return text::length(term) <= kShortTermLength; }

bool boxes_intersect(const fz_rect& a, const fz_rect& b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

namespace {
bool contains_centre(const fz_rect& box, const fz_rect& hit) {
  const float cx = (hit.x0 + hit.x1) / 2, cy = (hit.y0 + hit.y1) / 2;
  return box.x0 < cx && cx < box.x1 && box.y0 < cy && cy < box.y1;
}
}  // namespace

std::vector<fz_rect> keep_whole_word_hits(const std::vector<fz_rect>& hits,
                                          const std::vector<Word>& words,
                                          const std::string& lowered_term) {
  std::vector<fz_rect> kept;
  for (const fz_rect& hit : hits) {
    // The word the hit stands on decides. Word boxes run from descender to ascender, so on
    // tightly set lines the word above also intersects the hit; it must not decide.
    const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) {
      return boxes_intersect(w.box, hit) && contains_centre(w.box, hit);
    });
    if (word == words.end()) continue;
    if (text::lower(text::strip_punctuation(word->text)) == lowered_term) kept.push_back(hit);
  }
  return kept;
}

}  // namespace redact

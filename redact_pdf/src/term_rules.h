#pragma once
// How a term is matched: short terms (at most 4 code points) only as whole words.
#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "page_text.h"

namespace redact {

inline constexpr std::size_t kShortTermLength = 4;

bool is_short_term(const std::string& term);

// Keeps the rectangles of a short term whose first word that intersects it on its own line
// (the word's box holds the rectangle's centre), stripped of ".,;:()[]{}" at both ends and
// lower-cased, equals the lower-cased term.
std::vector<fz_rect> keep_whole_word_hits(const std::vector<fz_rect>& hits,
                                          const std::vector<Word>& words,
                                          const std::string& lowered_term);

// Positive-area overlap; touching boxes do not intersect.
bool boxes_intersect(const fz_rect& a, const fz_rect& b);

}  // namespace redact

#pragma once
// Which terms are short: at most 4 code points, matched only as whole words.
#include <string>

#include <mupdf/fitz.h>

namespace redact {

inline constexpr std::size_t kShortTermLength = 4;

bool is_short_term(const std::string& term);

// Positive-area overlap; touching boxes do not intersect.
bool boxes_intersect(const fz_rect& a, const fz_rect& b);

}  // namespace redact

/*
 * Measures terms in code points, so four two-byte letters still count as short, and compares boxes
 * by their overlap.
 */
#include "term_rules.h"

#include <algorithm>

#include "redact_pdf/text.h"

namespace redact {

bool is_short_term(const std::string& term) { return text::length(term) <= kShortTermLength; }

bool boxes_intersect(const fz_rect& a, const fz_rect& b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

}  // namespace redact

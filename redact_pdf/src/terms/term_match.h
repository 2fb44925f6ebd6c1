#pragma once
// One stoplist term as it is matched in folded text: every form a reader can see it in, and
// whether it must stand as a whole word.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text_folding.h"

namespace redact {

struct MatchTerm {
  // The term folded, and for right-to-left text also as it stands when stored in visual order.
  std::vector<std::u32string> forms;
  // A short term (at most 4 characters) matches only where no letter, digit or combining mark
  // stands right before or after it.
  bool whole_word = false;
};

MatchTerm match_term(const std::string& term);
std::vector<MatchTerm> match_terms(const std::vector<std::string>& terms);

// Occurrences of the term, [begin, end) in folded text: each form's from left to right, never
// overlapping within a form.
std::vector<std::pair<std::size_t, std::size_t>> find_occurrences(const std::u32string& text,
                                                                  const MatchTerm& term);
bool occurs(const std::u32string& text, const MatchTerm& term);

}  // namespace redact

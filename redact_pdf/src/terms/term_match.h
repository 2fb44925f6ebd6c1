#pragma once
// One stoplist term as it is matched in folded text: every form a reader can see it in, and
// whether it must stand as a whole word; or a pattern term, which is matched as it is written.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term_pattern.h"
#include "text_folding.h"

namespace redact {

struct MatchTerm {
  // The term folded, and for right-to-left text also as it stands when stored in visual order.
  std::vector<std::u32string> forms;
  // A short term (at most 4 characters) matches only where no letter, digit or combining mark
  // stands right before or after it.
  bool whole_word = false;
  // A pattern term has no forms: its pattern finds it.
  std::optional<TermPattern> pattern;
};

MatchTerm match_term(const std::string& term);
std::vector<MatchTerm> match_terms(const std::vector<std::string>& terms);
// Throws PatternError when the pattern is refused.
MatchTerm match_pattern(const std::string& pattern);

// What a cut through a word can lay bare, so that it must be looked for again in what the marks
// leave: a short term (a whole word only) or a pattern (whose bounds and anchors may hold only
// then).
bool found_anew_after_cuts(const MatchTerm& term);

// Occurrences of the term, [begin, end) in folded text: each form's from left to right, never
// overlapping within a form. A pattern throws PatternError when it runs past its limit.
std::vector<std::pair<std::size_t, std::size_t>> find_occurrences(const std::u32string& text,
                                                                  const MatchTerm& term);
bool occurs(const std::u32string& text, const MatchTerm& term);

}  // namespace redact

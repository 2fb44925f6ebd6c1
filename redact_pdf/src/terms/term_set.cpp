/*
 * Fills names and matchers in the same order: plain terms first, then each pattern's matcher and
 * source text.
 */
#include "term_set.h"

namespace redact {

TermSet::TermSet(const std::vector<std::string>& terms, const std::vector<std::string>& patterns)
    : names_(terms), match_(match_terms(terms)) {
  for (const std::string& pattern : patterns) {
    match_.push_back(match_pattern(pattern));
    names_.push_back(pattern);
  }
}

}  // namespace redact

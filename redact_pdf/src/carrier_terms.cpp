/*
 * Answers whether a text holds one of the terms, matching a lowered copy of each with a flag, kept
 * at the same index, that marks it as short.
 */
#include "carrier_terms.h"

#include "leak_check.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/text.h"
#include "term_rules.h"

namespace redact {

CarrierTerms::CarrierTerms(const std::vector<std::string>& terms) {
  for (const auto& term : terms) {
    lowered_.push_back(text::lower(term));
    short_.push_back(is_short_term(term));
  }
}

CarrierTerms::CarrierTerms(std::vector<std::string> lowered, std::vector<bool> is_short)
    : lowered_(std::move(lowered)), short_(std::move(is_short)) {}

bool CarrierTerms::held_by(const std::string& text) const {
  if (lowered_.empty() || text.empty()) return false;
  const PageTextIndex index(text);
  for (size_t t = 0; t < lowered_.size(); ++t)
    if (index.contains(lowered_[t], short_[t])) return true;
  return false;
}

bool CarrierTerms::held_by_any(const std::function<std::vector<std::string>()>& read) const {
  if (lowered_.empty()) return false;
  try {
    for (const std::string& text : read())
      if (held_by(text)) return true;
    return false;
  } catch (const PdfError&) {
    // A carrier that cannot be read counts as holding a term, so callers treat it like one that
    // does.
    return true;
  }
}

// found needs an entry for each term; entries are only ever set, so calls over several texts add
// up.
void CarrierTerms::find_in(const std::string& text, std::vector<bool>& found) const {
  if (text.empty()) return;
  const PageTextIndex index(text);
  for (size_t t = 0; t < lowered_.size(); ++t)
    if (!found[t] && index.contains(lowered_[t], short_[t])) found[t] = true;
}

}  // namespace redact

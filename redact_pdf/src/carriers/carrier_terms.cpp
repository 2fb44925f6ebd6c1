/*
 * Checks text against the stored terms, building one index per text and asking it about each term.
 */
#include "carrier_terms.h"

#include "page_text_index.h"
#include "redact_pdf/errors.h"

namespace redact {

bool CarrierTerms::held_by(const std::string& text) const {
  if (terms_.empty() || text.empty()) return false;
  const PageTextIndex index(text);
  for (const MatchTerm& term : terms_)
    if (index.contains(term)) return true;
  return false;
}

bool CarrierTerms::held_by_any(const std::function<std::vector<std::string>()>& read) const {
  if (terms_.empty()) return false;
  try {
    for (const std::string& text : read())
      if (held_by(text)) return true;
    return false;
  } catch (const PdfError&) {
    // A PdfError while reading counts as a hit, so unreadable text is not reported as free of
    // terms.
    return true;
  }
}

void CarrierTerms::find_in(const std::string& text, std::vector<bool>& found) const {
  if (text.empty()) return;
  const PageTextIndex index(text);
  // Flags only turn true, so one vector can gather hits over several texts; it needs at least
  // terms_.size() entries.
  for (size_t t = 0; t < terms_.size(); ++t)
    if (!found[t] && index.contains(terms_[t])) found[t] = true;
}

}  // namespace redact

#pragma once
// The stoplist's terms and patterns, matched against carrier texts by the rules of the page text.
#include <functional>
#include <string>
#include <vector>

#include "term_set.h"

namespace redact {

class CarrierTerms {
 public:
  explicit CarrierTerms(const TermSet& terms) : terms_(terms.match()) {}
  explicit CarrierTerms(std::vector<MatchTerm> terms) : terms_(std::move(terms)) {}
  bool empty() const { return terms_.empty(); }
  // True when the text holds any term.
  bool held_by(const std::string& text) const;
  // True when one of the texts read holds a term, or when they cannot be read (PdfError):
  // what cannot be read cannot be shown to be clean.
  bool held_by_any(const std::function<std::vector<std::string>()>& read) const;
  // Sets found[t] for every term t the text holds.
  void find_in(const std::string& text, std::vector<bool>& found) const;

 private:
  std::vector<MatchTerm> terms_;
};

}  // namespace redact

#pragma once
// Whether a text holds a term, read as the page text is: what the leak check and the carriers
// outside the page content test their texts with.
#include <string>

#include "term_match.h"
#include "term_prefilter.h"

namespace redact {

// A text read as the page text is (folded, line-end hyphens also joined), for the terms.
class PageTextIndex {
 public:
  explicit PageTextIndex(const std::string& plain_text);
  bool contains(const MatchTerm& term) const;

 private:
  std::u32string text_;
  TermPrefilter prefilter_;
};

// The term occurs in a folded text; prefilter is the text's own.
bool found_in(const std::u32string& text, const TermPrefilter& prefilter, const MatchTerm& term);

}  // namespace redact

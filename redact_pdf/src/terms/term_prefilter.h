#pragma once
// Which terms can occur in a folded text at all, from one pass over it, so that the exact
// search runs only for those. Every character and every three in a row of the text is hashed
// into a bit set: a term with a character or triple the text lacks cannot occur in it. The
// test never turns away a term that occurs.
#include <string>
#include <vector>

#include "term_match.h"

namespace redact {

class TermPrefilter {
 public:
  explicit TermPrefilter(const std::u32string& folded);
  bool may_occur(const std::u32string& folded_needle) const;
  bool may_occur(const MatchTerm& term) const;

 private:
  bool has(unsigned long long key) const;
  std::vector<unsigned long long> bits_;
  unsigned long long mask_ = 0;
};

}  // namespace redact

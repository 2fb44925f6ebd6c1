#pragma once
// What a file is searched for: the stoplist's terms, then its pattern terms, each with the name
// its hits and leaks are reported under (a pattern's own text, never what it matched).
#include <initializer_list>
#include <string>
#include <vector>

#include "term_match.h"

namespace redact {

class TermSet {
 public:
  // A plain list converts: its terms alone. Throws PatternError when a pattern is refused.
  TermSet(const std::vector<std::string>& terms, const std::vector<std::string>& patterns = {});
  TermSet(std::initializer_list<std::string> terms) : TermSet(std::vector<std::string>(terms)) {}

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<MatchTerm>& match() const { return match_; }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }

 private:
  std::vector<std::string> names_;
  std::vector<MatchTerm> match_;
};

}  // namespace redact

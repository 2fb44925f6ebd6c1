#pragma once
// A pattern term compiled once and matched in folded text (text_folding.h), on any number of
// threads at once: the compiled pattern is shared and never changed, each search has a matcher
// of its own.
#include <unicode/regex.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "redact_pdf/patterns.h"

namespace redact {

class TermPattern {
 public:
  // Throws PatternError when the pattern is refused (pattern_fault).
  explicit TermPattern(const std::string& source);

  const std::string& source() const { return source_; }

  // Occurrences [begin, end) in folded text, left to right, none empty and none across a
  // kTextBreak; with first_only at most one. Throws PatternError when a text takes the pattern
  // past its matching limit.
  std::vector<std::pair<std::size_t, std::size_t>> find_all(const std::u32string& text,
                                                            bool first_only = false) const;

 private:
  std::string source_;
  std::shared_ptr<const icu::RegexPattern> compiled_;
};

}  // namespace redact

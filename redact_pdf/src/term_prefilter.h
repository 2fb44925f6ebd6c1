#pragma once
// Which terms can occur on a page at all, found in one pass over its text, so that the text
// search runs only for those. The test is a necessary condition of MuPDF's own matching (the
// same folding of case, full-width forms and whitespace), so searching only the candidates
// gives exactly the hits that searching every term gives.
#include <mupdf/fitz.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace redact {

// A text folded as the search folds it, whitespace runs collapsed to one blank.
std::u32string fold_for_search(const std::string& utf8);

class TermPrefilter {
 public:
  explicit TermPrefilter(fz_stext_page* page);
  // False only when the needle (folded) cannot match anywhere on the page.
  bool may_occur(const std::u32string& folded_needle) const;

 private:
  std::unordered_set<char32_t> chars_;
  std::unordered_set<unsigned long long> trigrams_;
};

}  // namespace redact

#include "page_text_index.h"

#include <algorithm>
#include <string_view>

#include "text_folding.h"

namespace redact {

namespace {

// The text folded as it stands, then line by line, each a text of its own to a pattern's ^ and
// $ (as the lines of a page are), and then with a hyphen at a line end joining the two lines:
// dropped, as a dehyphenating reader sees it, and kept, as a code broken at its own hyphen is
// read.
std::u32string fold_both_ways(const std::string& text) {
  FoldedText folded;
  folded.append_utf8(text);
  if (text.find('\n') != std::string::npos) {
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      folded.append_break();
      folded.append_utf8(std::string_view(text).substr(start, end - start));
      start = end + 1;
    }
  }
  if (text.find("-\n") != std::string::npos) {
    for (const bool keep_hyphen : {false, true}) {
      folded.append_break();
      std::string joined;
      joined.reserve(text.size());
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '\n') {
          if (keep_hyphen) joined += '-';
          ++i;
          continue;
        }
        joined += text[i];
      }
      folded.append_utf8(joined);
    }
  }
  return folded.text();
}

}  // namespace

bool found_in(const std::u32string& text, const TermPrefilter& prefilter, const MatchTerm& term) {
  return prefilter.may_occur(term) && occurs(text, term);
}

PageTextIndex::PageTextIndex(const std::string& plain_text)
    : text_(fold_both_ways(plain_text)), prefilter_(text_) {}

bool PageTextIndex::contains(const MatchTerm& term) const {
  return found_in(text_, prefilter_, term);
}

}  // namespace redact

#pragma once
#include <mupdf/fitz.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace redact {

// What the read-back of one page offers to the terms: its lower-cased text and token set.
class PageTextIndex {
 public:
  explicit PageTextIndex(const std::string& plain_text);
  // Short terms (at most 4 characters) must equal a token; longer ones occur anywhere.
  bool contains(const std::string& lowered_term, bool short_term) const;

 private:
  std::vector<std::string> texts_;  // as extracted, and with line-end hyphens joined
  std::set<std::string, std::less<>> tokens_;
};

// Opens the copy and returns the terms found in it, each once, sorted by code point.
std::vector<std::string> leak_check(fz_context* ctx, const std::string& path,
                                    const std::vector<std::string>& terms);

}  // namespace redact

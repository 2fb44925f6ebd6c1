#include "term_match.h"

#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "term_rules.h"

namespace redact {

namespace {

std::u32string to_u32(const icu::UnicodeString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

icu::UnicodeString to_utf16(const std::u32string& s) {
  icu::UnicodeString out;
  for (char32_t c : s) out.append(static_cast<UChar32>(c));
  return out;
}

// The term as it reads left to right on the page when its right-to-left runs are stored in
// visual order, for a line that runs left to right and for one that runs right to left.
std::vector<std::u32string> visual_forms(const std::u32string& folded) {
  std::vector<std::u32string> forms;
  const icu::UnicodeString logical = to_utf16(folded);
  for (UBiDiLevel level : {UBiDiLevel(0), UBiDiLevel(1)}) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    if (!bidi) break;
    ubidi_setPara(bidi, logical.getBuffer(), logical.length(), level, nullptr, &status);
    if (U_SUCCESS(status) && (ubidi_getDirection(bidi) != UBIDI_LTR)) {
      std::vector<UChar> out(static_cast<size_t>(logical.length()) + 1);
      const int32_t n = ubidi_writeReordered(bidi, out.data(), static_cast<int32_t>(out.size()),
                                             0, &status);
      if (U_SUCCESS(status)) forms.push_back(to_u32(icu::UnicodeString(out.data(), n)));
    }
    ubidi_close(bidi);
  }
  return forms;
}

bool bounded(const std::u32string& text, size_t begin, size_t end) {
  return (begin == 0 || !is_word_char(text[begin - 1])) &&
         (end >= text.size() || !is_word_char(text[end]));
}

}  // namespace

MatchTerm match_term(const std::string& term) {
  MatchTerm m;
  m.whole_word = is_short_term(term);
  const std::u32string folded = fold_text(term);
  if (folded.empty()) return m;
  m.forms.push_back(folded);
  for (auto& v : visual_forms(folded))
    if (std::find(m.forms.begin(), m.forms.end(), v) == m.forms.end()) m.forms.push_back(std::move(v));
  return m;
}

std::vector<MatchTerm> match_terms(const std::vector<std::string>& terms) {
  std::vector<MatchTerm> out;
  out.reserve(terms.size());
  for (const auto& t : terms) out.push_back(match_term(t));
  return out;
}

MatchTerm match_pattern(const std::string& pattern) {
  MatchTerm m;
  m.pattern.emplace(pattern);
  return m;
}

bool found_anew_after_cuts(const MatchTerm& term) { return term.whole_word || term.pattern; }

std::vector<std::pair<size_t, size_t>> find_occurrences(const std::u32string& text,
                                                        const MatchTerm& term) {
  if (term.pattern) return term.pattern->find_all(text);
  std::vector<std::pair<size_t, size_t>> found;
  for (const std::u32string& form : term.forms) {
    size_t from = 0;
    for (;;) {
      const size_t at = text.find(form, from);
      if (at == std::u32string::npos) break;
      const size_t end = at + form.size();
      if (term.whole_word && !bounded(text, at, end)) {
        from = at + 1;
        continue;
      }
      found.emplace_back(at, end);
      from = end;
    }
  }
  return found;
}

bool occurs(const std::u32string& text, const MatchTerm& term) {
  if (term.pattern) return !term.pattern->find_all(text, true).empty();
  for (const std::u32string& form : term.forms) {
    size_t from = 0;
    for (;;) {
      const size_t at = text.find(form, from);
      if (at == std::u32string::npos) break;
      if (!term.whole_word || bounded(text, at, at + form.size())) return true;
      from = at + 1;
    }
  }
  return false;
}

}  // namespace redact

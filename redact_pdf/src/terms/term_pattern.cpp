#include "term_pattern.h"

#include <unicode/normalizer2.h>

#include <limits>

#include "pattern_syntax.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/text.h"
#include "text_folding.h"

namespace redact {

namespace {

// ICU counts its time limit in steps of its match engine (here about half a millisecond each),
// so a limit gives the same answer on every machine. Every text gets the base, and a long text
// more for its length: a plain scan costs about one step in ten thousand characters, far below
// this, while a pattern that backtracks without end reaches it within seconds.
constexpr int32_t kBaseSteps = 2000;
constexpr std::size_t kCharactersPerStep = 64;

int32_t step_limit(int32_t length) {
  const std::size_t steps = kBaseSteps + static_cast<std::size_t>(length) / kCharactersPerStep;
  return static_cast<int32_t>(std::min<std::size_t>(steps, std::numeric_limits<int32_t>::max()));
}

struct Checked {
  std::unique_ptr<icu::RegexPattern> pattern;
  std::optional<PatternFault> fault;
};

Checked check(const std::string& source) {
  if (!text::is_valid_utf8(source))
    return {nullptr, PatternFault{PatternFault::DoesNotCompile, "not valid UTF-8"}};
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(source);
  // The folded text keeps accents as marks after their letters; a pattern's accented letters
  // are taken apart alike, so that "é" in a pattern finds "é" on the page. Syntax is ASCII and
  // stays as it is.
  UErrorCode status = U_ZERO_ERROR;
  if (const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status); U_SUCCESS(status)) {
    icu::UnicodeString decomposed = nfd->normalize(wide, status);
    if (U_SUCCESS(status)) wide = decomposed;
  }
  status = U_ZERO_ERROR;
  UParseError where{};
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(wide, UREGEX_CASE_INSENSITIVE, where, status));
  if (U_FAILURE(status) || !pattern)
    return {nullptr, PatternFault{PatternFault::DoesNotCompile, std::string(u_errorName(status)) +
                                                                    " at offset " +
                                                                    std::to_string(where.offset)}};
  // A pattern that matches nothing at all would stand for a hit everywhere.
  const icu::UnicodeString empty;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(empty, status));
  if (matcher) matcher->setTimeLimit(kBaseSteps, status);
  if (U_SUCCESS(status) && matcher && matcher->find(status))
    return {nullptr, PatternFault{PatternFault::MatchesEmpty, {}}};
  // Empty matches mark nothing and are passed over: such a pattern would never find a hit.
  if (!may_take_text(source)) return {nullptr, PatternFault{PatternFault::OnlyAssertions, {}}};
  return {std::move(pattern), std::nullopt};
}

[[noreturn]] void fail_matching(const std::string& source, UErrorCode status) {
  if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW)
    throw PatternError("the pattern '" + source +
                       "' ran past its matching limit: it backtracks without end on this text, "
                       "as nested repeats such as (a+)+ do; write it more simply");
  throw PatternError("the pattern '" + source + "' cannot be matched: " + u_errorName(status));
}

}  // namespace

std::optional<PatternFault> pattern_fault(const std::string& pattern) {
  return check(pattern).fault;
}

std::string fault_text(const PatternFault& fault) {
  if (fault.kind == PatternFault::MatchesEmpty)
    return "matches the empty text, so it would match everywhere";
  if (fault.kind == PatternFault::OnlyAssertions)
    return "holds only assertions (such as \\b, ^ or (?=...)), which match no letters, so it "
           "would never find anything: put what is to be masked outside them";
  return "does not compile (" + fault.detail + ")";
}

TermPattern::TermPattern(const std::string& source) : source_(source) {
  Checked checked = check(source);
  if (checked.fault)
    throw PatternError("the pattern '" + source + "' " + fault_text(*checked.fault));
  compiled_ = std::move(checked.pattern);
}

std::vector<std::pair<std::size_t, std::size_t>> TermPattern::find_all(const std::u32string& text,
                                                                       bool first_only) const {
  std::vector<std::pair<std::size_t, std::size_t>> found;
  if (text.empty()) return found;
  // The text in UTF-16 for ICU, where each unit remembers its character, and the pieces that
  // kTextBreak parts, each matched on its own.
  icu::UnicodeString subject;
  std::vector<std::size_t> character_at;
  character_at.reserve(text.size() + 1);
  std::vector<std::pair<int32_t, int32_t>> pieces;
  int32_t piece_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kTextBreak) pieces.emplace_back(piece_start, subject.length());
    subject.append(static_cast<UChar32>(text[i]));
    while (character_at.size() < static_cast<std::size_t>(subject.length()))
      character_at.push_back(i);
    if (text[i] == kTextBreak) piece_start = subject.length();
  }
  pieces.emplace_back(piece_start, subject.length());
  character_at.push_back(text.size());

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->matcher(subject, status));
  if (U_FAILURE(status) || !matcher) fail_matching(source_, status);
  for (const auto& [begin, end] : pieces) {
    if (begin == end) continue;
    // A new region starts the limit's count again: each piece has its own.
    matcher->region(begin, end, status);
    matcher->setTimeLimit(step_limit(end - begin), status);
    while (U_SUCCESS(status) && matcher->find(status)) {
      const int32_t from = matcher->start(status), to = matcher->end(status);
      if (U_FAILURE(status) || to <= from) continue;
      found.emplace_back(character_at[static_cast<std::size_t>(from)],
                         character_at[static_cast<std::size_t>(to)]);
      if (first_only) return found;
    }
    if (U_FAILURE(status)) fail_matching(source_, status);
  }
  return found;
}

}  // namespace redact

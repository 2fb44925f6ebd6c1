#pragma once
// Pattern terms: ICU regular expressions, kept in a list of their own beside the stoplist and
// searched wherever the stoplist's terms are. A pattern sees the text as the terms are compared
// with it: case folded (and matched ignoring case), compatibility forms replaced (fullwidth
// digits are digits), accents as combining marks of their own (\p{M}) after their letter, and
// each run of whitespace one blank. Texts read apart (lines of different blocks, fields) are
// matched one by one: ^ and $ stand at their ends and no match runs from one into the next.
// Hits and leaks are reported under the pattern itself, never under the text it matched.
#include <optional>
#include <string>
#include <vector>

namespace redact {

// Ready patterns offered to the user. An address starts where a run of its letters starts and
// its parts never give back what they took: tried at every letter of a long run (a hex blob in
// a stream), a plain repeat would scan to the run's end each time and pass the matching limit.
inline constexpr const char* EMAIL_PATTERN =
    R"((?<![\p{L}\p{M}\p{N}._%+-])[\p{L}\p{M}\p{N}._%+-]++@[\p{L}\p{M}\p{N}-]++(?:\.[\p{L}\p{M}\p{N}-]++)+)";
// International numbers with at least seven digits after the +, numbers with an area code in
// brackets, and 555-123-4567; a dimension such as +0.05 or 1200 2400 is no phone number.
inline constexpr const char* PHONE_PATTERN =
    R"(\+\d{1,3}(?=(?:[ ./()-]*\d){6})[\d ()./-]*\d|\(\d{2,5}\)[ ./-]?\d{2,5}(?:[ ./-]?\d{2,5}){0,3}|\b\d{3}[-.]\d{3}[-.]\d{4}\b)";
inline constexpr const char* WEB_PATTERN = R"(\b(?:(?:https?|ftp)://|www\.)[^\s<>"]+)";

// Why a pattern is refused.
struct PatternFault {
  enum Kind { DoesNotCompile, MatchesEmpty, OnlyAssertions };
  Kind kind;
  // For DoesNotCompile: ICU's reason and where, "U_REGEX_MISMATCHED_PAREN at character 1".
  std::string detail;
};

// Nothing when the pattern can be used.
std::optional<PatternFault> pattern_fault(const std::string& pattern);

// The fault in the engine's words: "does not compile (...)", "matches the empty text", "holds
// only assertions".
std::string fault_text(const PatternFault& fault);

// As read_stoplist_file, for the file of pattern terms; its failures name it as such.
std::optional<std::string> read_patterns_file(const std::string& path);

// The pattern list: the file's patterns, by the stoplist's line rules (each line trimmed, blank
// lines and lines that begin with # skipped), then the inline ones, each once. An absent path,
// an empty one or a file that does not exist gives no patterns. Throws TermsFileError when the
// file exists but cannot be read or decoded, PatternError naming the pattern (and the file's
// line) when a pattern is refused.
std::vector<std::string> load_patterns(const std::optional<std::string>& file,
                                       const std::vector<std::string>& inline_patterns = {});

}  // namespace redact

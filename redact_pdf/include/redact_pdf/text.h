#pragma once
// Text rules shared by the stoplist, the short-term rule and the leak check.
#include <string>
#include <string_view>
#include <vector>

namespace redact::text {

// Full Unicode lower-casing, locale-independent (not case folding). Input must be UTF-8.
std::string lower(std::string_view utf8);

// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Byte offset of the first invalid UTF-8 sequence; bytes.size() when there is none.
std::size_t first_invalid_utf8(std::string_view bytes);

// The whitespace set of the stoplist format (U+0009..U+000D, U+001C..U+001F, U+0020, ...).
bool is_whitespace(char32_t c);

// Removes that whitespace from both ends.
std::string_view trim(std::string_view utf8);

// Removes the characters . , ; : ( ) [ ] { } from both ends.
std::string_view strip_punctuation(std::string_view utf8);

// Splits at runs of whitespace; empty pieces are dropped.
std::vector<std::string_view> split_whitespace(std::string_view utf8);

// Number of code points.
std::size_t length(std::string_view utf8);

// The code points; an invalid byte reads as U+FFFD.
std::u32string code_points(std::string_view utf8);

}  // namespace redact::text

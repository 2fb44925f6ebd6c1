/*
 * Decodes UTF-8 one code point at a time and builds validation, trimming, splitting and counting
 * on that; lower-casing goes through ICU and UTF-16 instead. decode_at is the strict core:
 * validation stops where it first refuses, while the scanning functions turn a refusal into a
 * one-byte step through decode_or_byte. The functions that return string_views point into the
 * caller's text, so that text must outlive the result. No state is kept between calls.
 */
#include "redact_pdf/text.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <optional>
#include <stdexcept>

namespace redact::text {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t size;  // bytes taken
};

// Strict decoding of the sequence at pos: no overlong forms, no surrogates, nothing past
// U+10FFFF. Returns nothing for an invalid or truncated sequence.
std::optional<Decoded> decode_at(std::string_view s, std::size_t pos) {
  // char may be signed; without the cast, bytes from 0x80 up could compare as negative and miss
  // the ranges below. pos must lie inside s.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return Decoded{lead, 1};

  std::size_t size;
  char32_t cp;
  char32_t min;
  // 0x80..0xBF cannot start a sequence, and 0xC0 and 0xC1 could only start overlong forms, so they
  // end in the refusal below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + size > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 gives 0, below its minimum of 0x800; ED
  // A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, size};
}

// Decodes leniently for scanning text that was validated elsewhere: a bad byte counts as
// one non-whitespace character so that scanning always moves on.
Decoded decode_or_byte(std::string_view s, std::size_t pos) {
  if (auto d = decode_at(s, pos)) return *d;
  return Decoded{0xFFFD, 1};
}

// Byte length of the code point that ends just before end (end > 0).
std::size_t size_before(std::string_view s, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
    --start;
  }
  // The sequence found must end exactly at end. In "a" followed by a stray 0x80 the walk back
  // reaches "a", whose one byte stops short, so the stray byte counts alone, as it does when
  // scanning forwards.
  if (auto d = decode_at(s, start); d && start + d->size == end) return d->size;
  return 1;
}

bool is_punctuation(char32_t c) {
  switch (c) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

// Returns a view into s without the code points at either end that drop accepts. The backward loop
// stops at begin, so text that is dropped entirely gives an empty view.
template <typename Pred>
std::string_view strip_ends(std::string_view s, Pred drop) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const Decoded d = decode_or_byte(s, begin);
    if (!drop(d.code_point)) break;
    begin += d.size;
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t size = size_before(s, end);
    if (!drop(decode_or_byte(s, end - size).code_point)) break;
    end -= size;
  }
  return s.substr(begin, end - begin);
}

}  // namespace

// Measures, then converts, in each direction between UTF-8 and UTF-16. ICU takes int32_t lengths,
// so the input's size must fit one.
std::string lower(std::string_view utf8) {
  if (utf8.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t wide_size = 0;
  // Bad bytes become U+FFFD rather than failing: page text is lower-cased as it comes.
  u_strFromUTF8WithSub(nullptr, 0, &wide_size, utf8.data(), static_cast<int32_t>(utf8.size()),
                       0xFFFD, nullptr, &status);
  // Measuring with no buffer reports an overflow even when it succeeds, so that status is expected
  // here.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
    throw std::runtime_error(std::string("cannot decode text: ") + u_errorName(status));
  }
  std::u16string wide(static_cast<std::size_t>(wide_size), u'\0');
  // ICU functions return at once when handed a failed status, so the expected overflow has to be
  // cleared before the real conversion.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), wide_size, nullptr, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("cannot decode text: ") + u_errorName(status));
  }

  // The root locale ("") gives the language-independent full mapping, final sigma included.
  std::u16string lowered(wide.size() + 16, u'\0');
  // Lower-casing can lengthen text: U+0130 becomes "i" and U+0307. Seventeen of them need 34 units
  // where the first buffer has 33; ICU then reports the size needed, and the second attempt uses
  // it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t size = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()),
                                      wide.data(), static_cast<int32_t>(wide.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lowered.assign(static_cast<std::size_t>(size), u'\0');
      continue;
    }
    // A result that fills the buffer with no room for a terminator is only a warning to ICU, so it
    // passes.
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("cannot lower-case text: ") + u_errorName(status));
    }
    lowered.resize(static_cast<std::size_t>(size));
    break;
  }

  int32_t out_size = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &out_size, lowered.data(), static_cast<int32_t>(lowered.size()), &status);
  std::string out(static_cast<std::size_t>(out_size), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), out_size, nullptr, lowered.data(), static_cast<int32_t>(lowered.size()),
              &status);
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("cannot encode text: ") + u_errorName(status));
  }
  return out;
}

// Returns the offset of the first bad sequence's lead byte, or the size of the input when there is
// none; empty input is therefore valid.
std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto d = decode_at(bytes, pos);
    if (!d) break;
    pos += d->size;
  }
  return pos;
}

bool is_valid_utf8(std::string_view bytes) { return first_invalid_utf8(bytes) == bytes.size(); }

bool is_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim(std::string_view utf8) { return strip_ends(utf8, is_whitespace); }

std::string_view strip_punctuation(std::string_view utf8) {
  return strip_ends(utf8, is_punctuation);
}

// start is where the current piece begins. In " a  b" it moves to 1, then 3, then 4, and the test
// pos > start keeps the blanks from yielding empty pieces.
std::vector<std::string_view> split_whitespace(std::string_view utf8) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const Decoded d = decode_or_byte(utf8, pos);
    if (is_whitespace(d.code_point)) {
      if (pos > start) pieces.push_back(utf8.substr(start, pos - start));
      start = pos + d.size;
    }
    pos += d.size;
  }
  if (pos > start) pieces.push_back(utf8.substr(start, pos - start));
  return pieces;
}

// Counts code points, not bytes or visible characters: "e" followed by U+0301 counts as 2, and an
// invalid byte as 1.
std::size_t length(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < utf8.size(); pos += decode_or_byte(utf8, pos).size) ++count;
  return count;
}

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Decoded d = decode_or_byte(utf8, pos);
    out.push_back(d.code_point);
    pos += d.size;
  }
  return out;
}

}  // namespace redact::text

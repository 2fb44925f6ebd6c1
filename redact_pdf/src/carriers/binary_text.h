#pragma once
// Text kept inside binary data: the descriptions of a colour profile, the names and notices of a
// font program, the comments and metadata of an image codec. It is read as a byte reader shows
// it: runs of ASCII and of UTF-16 characters, and the text tags of an ICC profile whole, each
// where its format keeps text (binary_layout.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "carrier_terms.h"

namespace redact {

struct BinaryText {
  enum class Encoding { Ascii, Utf16BE, Utf16LE };
  struct Char {
    char32_t code_point;
    std::size_t offset;  // of its first byte in the data
    std::uint8_t width;  // bytes: 1 for ASCII, 2 or 4 (a surrogate pair) for UTF-16
  };
  Encoding encoding;
  std::vector<Char> chars;

  // Characters [from, to) as UTF-8.
  std::string utf8(std::size_t from, std::size_t to) const;
};

// Every text of the data: the fields its format bounds first, then the runs of at least four
// ASCII or UTF-16 characters.
std::vector<BinaryText> binary_texts(std::string_view data);

// Those texts, one per line, for the leak check.
std::string binary_text_lines(std::string_view data);

// Overwrites each stretch of text that holds a term with as many 'x' characters in the same
// encoding, so that the data keeps its length and its structure. True when no term is left;
// false when one stays (one the filler itself forms, or one across two texts).
bool mask_binary_text(std::string& data, const CarrierTerms& terms);

}  // namespace redact

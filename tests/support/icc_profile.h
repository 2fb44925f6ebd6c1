#pragma once
// Small ICC colour profiles for fixtures: an RGB display profile whose texts the test chooses.
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct IccTexts {
  std::string description_ascii;    // 'desc' (textDescriptionType): the ASCII text
  std::string description_unicode;  // ... and its Unicode text (UTF-8 here, UTF-16BE in the tag)
  std::string copyright = "No copyright, use freely";  // 'cprt' (textType)
  std::string manufacturer;  // 'dmnd' as a multi-localized Unicode tag ('mluc'), UTF-8 here
  // More tags: signature and data (which starts with the tag's type), as stored.
  std::vector<std::pair<std::string, std::string>> more_tags;
};

// The profile's bytes: a header, a tag table and the tags, with a white point ('wtpt').
std::string icc_profile(const IccTexts& texts);

// The same text as UTF-16BE, without a byte-order mark (characters of the BMP only).
std::string utf16be(const std::string& utf8);

}  // namespace fixture

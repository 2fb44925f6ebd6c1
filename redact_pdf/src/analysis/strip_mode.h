#pragma once
// How the title-block strip is placed, read from the strip mode text.
#include <optional>
#include <string>

namespace redact {

struct StripMode {
  enum Kind { None, Auto, Fixed, Block } kind = None;
  double fraction = 0;    // for Fixed
  std::string mode_text;  // for Fixed: the text exactly as passed
};

// "auto", "block", "none" (or absent), or a decimal number. Throws StripModeError otherwise.
StripMode parse_strip_mode(const std::optional<std::string>& mode);

// The number reading of a fixed mode: a decimal with optional sign, exponent and blanks around.
std::optional<double> parse_decimal(const std::string& text);

}  // namespace redact

#pragma once
// Numbers in fixed decimals whatever the process's locale: the window's toolkit adopts the
// user's number format, and a decimal comma would break page content and strip descriptions.
#include <charconv>
#include <string>

namespace redact {

inline std::string fixed_number(double value, int decimals) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace redact

#include "inkveil/strip_value.h"

#include <charconv>

namespace inkveil {

std::string fraction_text(double fraction) {
  // to_chars never uses the decimal comma of a Russian locale, unlike printf.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, fraction, std::chars_format::fixed, 2);
  return std::string(buf, res.ptr);
}

std::string strip_value(const std::string& radio, double fraction) {
  if (radio != "manual") return radio;
  return fraction_text(fraction);
}

}  // namespace inkveil

#include "strip_mode.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "redact_pdf/errors.h"
#include "redact_pdf/text.h"

namespace redact {

std::optional<double> parse_decimal(const std::string& text) {
  std::string_view s = text::trim(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  // Only digits, one point, a sign and an exponent: no "inf", "nan" or hex forms.
  for (char c : s) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {
// Said with each refusal: the user learns every mode there is, not only that this one failed.
constexpr const char* kModes =
    " (a strip mode is auto, block, none or a fraction of the page width such as 0.90)";
}  // namespace

StripMode parse_strip_mode(const std::optional<std::string>& mode) {
  if (!mode || *mode == "none") return {};
  if (*mode == "auto") return {StripMode::Auto, 0, {}};
  if (*mode == "block") return {StripMode::Block, 0, {}};
  const auto f = parse_decimal(*mode);
  if (!f) throw StripModeError("could not convert string to float: '" + *mode + "'" + kModes);
  // A fraction outside [0, 1) gives no sensible strip: refuse it rather than mask nothing.
  if (*f < 0 || *f >= 1)
    throw StripModeError("strip fraction must be at least 0 and below 1: '" + *mode + "'" + kModes);
  return {StripMode::Fixed, *f, *mode};
}

}  // namespace redact

#include "inkveil/stored_strip.h"

#include <charconv>

#include "redact_pdf/text.h"

namespace inkveil {

namespace {
constexpr double kDefaultFraction = 0.9;
}  // namespace

std::string stored_strip_radio(const Settings& settings) {
  const auto it = settings.find("strip");
  if (it == settings.end()) return "auto";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

double stored_strip_fraction(const Settings& settings) {
  const auto it = settings.find("strip_frac");
  if (it == settings.end()) return kDefaultFraction;
  if (it->is_number()) return it->get<double>();
  if (!it->is_string()) return kDefaultFraction;
  const std::string& text = it->get_ref<const std::string&>();
  const std::string_view number = redact::text::trim(text);
  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec != std::errc() || res.ptr != number.data() + number.size()) return kDefaultFraction;
  return value;
}

}  // namespace inkveil

// Reading the update document: strict UTF-8 JSON object, its announced version.
#include <charconv>
#include <string>

#include "inkveil/update_check.h"
#include "redact_pdf/text.h"

namespace inkveil {
namespace {

// Shortest decimal that reads back as the same double, never in exponent form, with at least
// one digit after the point.
std::string decimal_text(double value) {
  char buf[400];  // the longest fixed form of a double is about 330 characters
  const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr;
  std::string text(buf, end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<std::string> version_text(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_float()) return decimal_text(value.get<double>());
  return std::nullopt;
}

std::optional<std::string> announced_version(const nlohmann::ordered_json& document) {
  const auto it = document.find("version");
  if (it == document.end()) return "0";
  return version_text(*it);
}

std::optional<nlohmann::ordered_json> newer_document(std::string_view body,
                                                     std::string_view current) {
  if (!redact::text::is_valid_utf8(body)) return std::nullopt;
  // The JSON reader would skip a byte-order mark; a document carrying one is refused.
  if (body.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  auto document = nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto version = announced_version(document);
  if (!version || !version_newer(*version, current)) return std::nullopt;
  return document;
}

}  // namespace inkveil

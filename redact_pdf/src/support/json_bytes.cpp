#include "json_bytes.h"

#include "redact_pdf/text.h"

namespace redact::json_bytes {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw Json::other_error::create(501, "not a hexadecimal digit", nullptr);
}

}  // namespace

Json wire(const std::string& bytes) {
  if (text::is_valid_utf8(bytes)) return bytes;
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) hex.append({digits[c >> 4], digits[c & 15]});
  return Json{{"hex", hex}};
}

Json wire(const std::optional<std::string>& value) { return value ? wire(*value) : Json(nullptr); }

Json wire(const std::vector<std::string>& list) {
  Json array = Json::array();
  for (const auto& item : list) array.push_back(wire(item));
  return array;
}

std::string unwire(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  const std::string hex = value.at("hex").get<std::string>();
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1])));
  return bytes;
}

std::optional<std::string> unwire_optional(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return unwire(value);
}

std::vector<std::string> unwire_list(const Json& array) {
  std::vector<std::string> list;
  for (const auto& item : array) list.push_back(unwire(item));
  return list;
}

}  // namespace redact::json_bytes

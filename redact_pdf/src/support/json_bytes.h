#pragma once
// Paths, terms and messages are bytes, not always UTF-8, and must come back from JSON unchanged:
// text that is not UTF-8 travels as its bytes in hexadecimal ({"hex": "..."}).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace redact::json_bytes {

using Json = nlohmann::ordered_json;

Json wire(const std::string& bytes);
Json wire(const std::optional<std::string>& value);  // null when absent
Json wire(const std::vector<std::string>& list);

// These throw Json::exception when the value is not what wire() makes.
std::string unwire(const Json& value);
std::optional<std::string> unwire_optional(const Json& value);
std::vector<std::string> unwire_list(const Json& array);

}  // namespace redact::json_bytes

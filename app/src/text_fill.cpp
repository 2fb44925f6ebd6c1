#include "inkveil/text_fill.h"

#include "inkveil/texts.h"

namespace inkveil {

std::string fill_numbers(std::string text, std::initializer_list<long long> numbers) {
  std::string::size_type from = 0;
  for (long long n : numbers) {
    const auto at = text.find("%d", from);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(n);
    text.replace(at, 2, digits);
    from = at + digits.size();
  }
  return text;
}

std::string fill_text(std::string text, const std::string& value) {
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

std::string fill_texts(std::string text, std::initializer_list<std::string> values) {
  std::string::size_type from = 0;
  for (const std::string& value : values) {
    const auto at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

namespace {
constexpr const char* kFirstStrongIsolate = "\u2068";
constexpr const char* kPopDirectionalIsolate = "\u2069";
// The layout stays left to right; only the texts of these languages run the other way.
bool right_to_left() { return current_lang() == "he"; }
}  // namespace

std::string isolated(const std::string& name) {
  if (!right_to_left() || name.empty()) return name;
  return kFirstStrongIsolate + name + kPopDirectionalIsolate;
}

std::string isolated_in(std::string text, const std::string& name) {
  if (!right_to_left() || name.empty()) return text;
  const std::string replacement = isolated(name);
  for (auto at = text.find(name); at != std::string::npos;
       at = text.find(name, at + replacement.size()))
    text.replace(at, name.size(), replacement);
  return text;
}

}  // namespace inkveil

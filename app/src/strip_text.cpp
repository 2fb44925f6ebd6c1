#include "inkveil/strip_text.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "inkveil/text_fill.h"
#include "inkveil/texts.h"

namespace inkveil {

namespace {

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A fraction of the page as a percentage, "88.5%", whatever the user's number format.
std::optional<std::string> percent(const std::string& fraction) {
  char* end = nullptr;
  const double value = std::strtod(fraction.c_str(), &end);
  if (fraction.empty() || end != fraction.c_str() + fraction.size()) return std::nullopt;
  const long long tenths = std::llround(value * 1000);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(std::llabs(tenths % 10));
  return text + "%";
}

std::optional<std::string> described(const std::vector<std::string>& w, std::size_t from) {
  const std::size_t n = w.size() - from;
  if (n == 0) return std::nullopt;
  const std::string& kind = w[from];
  if (kind == "none" && n == 1) return t("strip_desc_none");
  if (kind == "auto" && n == 3 && w[from + 2].starts_with("y")) {
    const auto edge = percent(w[from + 1]), top = percent(w[from + 2].substr(1));
    if (edge && top) return fill_texts(t("strip_desc_auto"), {*edge, *top});
  }
  if ((kind == "fallback" || kind == "fixed") && n == 2) {
    if (const auto edge = percent(w[from + 1]))
      return fill_text(t(kind == "fixed" ? "strip_desc_fixed" : "strip_desc_fallback"), *edge);
  }
  // An edge found where no title block can end, and set aside.
  if (kind == "fallback" && n == 4 && w[from + 2] == "implausible") {
    const auto band = percent(w[from + 1]), edge = percent(w[from + 3]);
    if (band && edge)
      return fill_texts(t("strip_desc_implausible"),
                        {fill_text(t("strip_desc_fallback"), *band), *edge});
  }
  if (kind == "edited" && n == 1) return t("strip_desc_edited");
  if (kind == "block" && n >= 2 &&
      (w[from + 1] == "auto" || w[from + 1] == "fallback" || w[from + 1] == "none")) {
    if (const auto rest = described(w, from + 1)) return t("strip_desc_no_block") + " " + *rest;
  }
  if (kind == "block" && n % 5 == 0) {
    for (std::size_t i = from; i < w.size(); i += 5)
      if (w[i] != "block") return std::nullopt;
    return fill_numbers(t("strip_desc_blocks"), {static_cast<long long>(n / 5)});
  }
  return std::nullopt;
}

}  // namespace

std::string page_strip_text(const std::string& description) {
  std::vector<std::string> words = words_of(description);
  // Marks (seals, stamps) covered beyond the blocks or the band come last, a group each.
  std::size_t marks = 0;
  while (words.size() >= 5 * (marks + 1) && words[words.size() - 5 * (marks + 1)] == "mark")
    ++marks;
  words.resize(words.size() - 5 * marks);
  const std::optional<std::string> rest = described(words, 0);
  if (!rest) return description;
  if (marks == 0) return *rest;
  return *rest + ", " + fill_numbers(t("strip_desc_marks"), {static_cast<long long>(marks)});
}

std::string strip_text(const std::string& strip, const std::string& separator) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = strip.find("; ", from);
    out += page_strip_text(strip.substr(from, to == std::string::npos ? to : to - from));
    if (to == std::string::npos) return out;
    out += separator;
    from = to + 2;
  }
}

}  // namespace inkveil

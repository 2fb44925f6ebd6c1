/*
 * Gives patterns readable names and puts them in a result in place of the patterns. A name is the
 * comment on the line directly above its pattern. pattern_names builds the map from a text,
 * batch_pattern_names does so from the stored patterns, and name_patterns rewrites a record with
 * it. A term without a name stays as it is.
 */
#include "inkveil/pattern_names.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "inkveil/app_info.h"
#include "inkveil/settings.h"
#include "redact_pdf/terms.h"

namespace inkveil {

namespace {

// The lines of a text as the stoplist's reader numbers them: CR LF, LF and a lone CR each end one.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A text that ends in a line break gives no empty last line, but empty lines in between are
  // kept, since the line numbers depend on them.
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string named(const std::string& term, const std::map<std::string, std::string>& names) {
  const auto it = names.find(term);
  return it == names.end() ? term : it->second;
}

}  // namespace

std::map<std::string, std::string> pattern_names(const std::string& text) {
  const std::vector<std::string_view> lines = lines_of(text);
  std::map<std::string, std::string> names;
  for (const redact::StoplistLine& pattern : redact::stoplist_lines(text)) {
    if (pattern.line < 2 || pattern.line - 2 >= lines.size()) continue;
    const std::string_view above = trimmed(lines[pattern.line - 2]);
    if (!above.starts_with('#')) continue;
    const std::string_view name = trimmed(above.substr(1));
    // emplace keeps the first name when the same pattern occurs twice; a bare "#" gives none.
    if (!name.empty()) names.emplace(pattern.text, std::string(name));
  }
  return names;
}

std::map<std::string, std::string> batch_pattern_names() {
  try {
    return pattern_names(read_patterns_text(PATTERNS_PATH()).value_or(std::string()));
  } catch (const std::exception&) {
    // Names only change how terms are shown, so a failed read leaves the patterns themselves in
    // the results.
    return {};
  }
}

void name_patterns(redact::Result& record, const std::map<std::string, std::string>& names) {
  if (names.empty()) return;
  // Entries are renamed in place and not merged: two patterns with one name stay two entries with
  // their own counts.
  for (auto& [term, count] : record.hits) term = named(term, names);
  for (auto& page : record.pages)
    for (auto& [term, count] : page.hits) term = named(term, names);
  for (auto& place : record.leak_places) place.term = named(place.term, names);
  // An error record's one entry is its failure, no term.
  if (redact::is_error_record(record)) return;
  for (auto& term : record.leaked) term = named(term, names);
  // The new names can fall in another order than the patterns did.
  std::sort(record.leaked.begin(), record.leaked.end());
}

}  // namespace inkveil

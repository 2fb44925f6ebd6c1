#include "redact_pdf/patterns.h"

#include <unordered_set>

#include "redact_pdf/errors.h"
#include "redact_pdf/terms.h"

namespace redact {

std::vector<std::string> load_patterns(const std::optional<std::string>& file,
                                       const std::vector<std::string>& inline_patterns) {
  std::vector<std::string> patterns;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& pattern, const std::string& where) {
    if (const auto fault = pattern_fault(pattern))
      throw PatternError(where + "the pattern '" + pattern + "' " + fault_text(*fault));
    if (seen.insert(pattern).second) patterns.push_back(pattern);
  };
  if (file) {
    if (const auto text = read_patterns_file(*file)) {
      for (const StoplistLine& line : stoplist_lines(*text))
        add(line.text, "pattern list " + *file + ", line " + std::to_string(line.line) + ": ");
    }
  }
  for (const std::string& pattern : inline_patterns) add(pattern, "inline pattern: ");
  return patterns;
}

}  // namespace redact

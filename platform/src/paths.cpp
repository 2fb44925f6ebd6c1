/*
 * Joins and splits UTF-8 paths, leaving the choice of separators to each system's half.
 */
#include "platform/paths.h"

namespace redact::platform {

std::string join_path(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && !is_path_separator(joined.back())) joined += path_separator();
  return joined.append(name);
}

std::string base_name(std::string_view path) {
  // For "docs/a.txt" the scan stops at 5, giving "a.txt".
  std::size_t cut = path.size();
  while (cut > 0 && !is_path_separator(path[cut - 1])) --cut;
  return std::string(path.substr(cut));
}

}  // namespace redact::platform

/*
 * Filters offered paths into a list of PDFs. Braces go first, so that the suffix, existence and
 * duplicate tests all see the bare path that is then appended.
 */
#include "file_list.h"

#include <algorithm>

#include "redact_pdf/text.h"
#include "utf8_path.h"

namespace inkveil {

namespace {

// The size test comes first, as the unsigned subtraction would wrap for an s shorter than tail.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(const std::string& s) {
  if (redact::text::is_valid_utf8(s)) return redact::text::lower(s);
  // A path from the file system need not be UTF-8; its ASCII letters still count.
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string strip_braces(const std::string& path) {
  const auto first = path.find_first_not_of("{}");
  // Nothing but braces, or nothing at all, gives an empty path.
  if (first == std::string::npos) return {};
  const auto last = path.find_last_not_of("{}");
  return path.substr(first, last - first + 1);
}

void offer_paths(std::vector<std::string>& files, const std::vector<std::string>& paths) {
  for (const auto& offered : paths) {
    const std::string path = strip_braces(offered);
    if (!ends_with(lower(path), ".pdf")) continue;
    if (!path_exists(path)) continue;
    if (ends_with(lower(path), "_mask.pdf")) continue;
    // Searches the list as it grows, so a path offered twice in one call is added once.
    if (std::find(files.begin(), files.end(), path) != files.end()) continue;
    files.push_back(path);
  }
}

}  // namespace inkveil

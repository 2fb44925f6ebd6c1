#pragma once
#include <string>
#include <vector>

namespace inkveil {

// Removes every "{" and "}" at either end, as some drop sources wrap paths with blanks.
std::string strip_braces(const std::string& path);

// Appends to files each offered path that is a PDF, exists, is no "_mask.pdf" and is not
// listed yet (exact text). Refused paths are dropped silently.
void offer_paths(std::vector<std::string>& files, const std::vector<std::string>& paths);

}  // namespace inkveil

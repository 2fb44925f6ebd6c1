#pragma once
// A strip description of the engine ("auto 0.885 y0.02", "fallback 0.86", "fixed 0.90",
// "block ...", "none"; pages joined by "; ") said in the user's language for the file table.
#include <string>

namespace inkveil {

// One page's description in words; a description it does not know ("-", a review's) as it is.
std::string page_strip_text(const std::string& description);

// Each page's in words, joined by `separator`.
std::string strip_text(const std::string& strip, const std::string& separator = "; ");

}  // namespace inkveil

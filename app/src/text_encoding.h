#pragma once
#include <string>
#include <string_view>

namespace inkveil {

inline constexpr std::string_view BOM = "\xEF\xBB\xBF";

// Every line end (LF, CR LF, lone CR) as a line feed.
std::string lf_line_ends(std::string_view text);

// Every line feed as the platform's line end.
std::string platform_line_ends(std::string_view text);

}  // namespace inkveil

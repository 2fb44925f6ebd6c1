#pragma once
// The fonts every viewer has: a font of these names need not be embedded, and a viewer finds
// its typeface by the name alone.
#include <string_view>

namespace redact {

// The name without a subset's tag ("AAAAAG+Times-Roman" gives "Times-Roman").
std::string_view without_subset_tag(std::string_view font_name);

// One of the fourteen standard names, with or without a subset's tag.
bool is_standard_font_name(std::string_view font_name);

}  // namespace redact

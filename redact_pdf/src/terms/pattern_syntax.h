#pragma once
// What a pattern's text says before ICU runs it.
#include <string_view>

namespace redact {

// False for a pattern of assertions alone (\b, ^, $, look-ahead and look-behind groups, and
// groups and alternatives of them): it can only match the empty text, which marks nothing, so
// it would never find a hit. True whenever any part of it outside a look-around may take a
// character; for a pattern that does not compile the answer means nothing.
bool may_take_text(std::string_view pattern);

}  // namespace redact

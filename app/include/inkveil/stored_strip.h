#pragma once
// The strip choice as the settings record stores it.
#include <string>

#include "inkveil/settings.h"

namespace inkveil {

// The radio value from `strip`: its text, "auto" when absent; another kind of value is
// taken in its JSON form.
std::string stored_strip_radio(const Settings& settings);

// The slider value from `strip_frac`: a number, or a text that holds one, unchanged;
// 0.9 when absent or neither.
double stored_strip_fraction(const Settings& settings);

}  // namespace inkveil

#pragma once
#include <string>

namespace inkveil {

// The slider's fraction with two decimals, as the window shows it and a manual batch runs it.
// Independent of the process locale.
std::string fraction_text(double fraction);

// The strip mode handed to the batch: fraction_text for "manual", any other radio value
// unchanged.
std::string strip_value(const std::string& radio, double fraction);

}  // namespace inkveil

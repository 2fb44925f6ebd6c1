#pragma once
#include <string>

namespace inkveil {

// The strip mode handed to the batch: the slider's fraction with two decimals for "manual",
// any other radio value unchanged. Independent of the process locale.
std::string strip_value(const std::string& radio, double fraction);

}  // namespace inkveil

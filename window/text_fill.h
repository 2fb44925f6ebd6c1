#pragma once
#include <initializer_list>
#include <string>

namespace inkveil {

// Fills the "%d" placeholders of an interface text, in order, with the numbers given.
// Surplus placeholders stay as they are; the text is never used as a printf format.
std::string fill_numbers(std::string text, std::initializer_list<long long> numbers);

}  // namespace inkveil

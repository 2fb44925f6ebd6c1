#pragma once
#include <initializer_list>
#include <string>

namespace inkveil {

// Fills the "%d" placeholders of an interface text, in order, with the numbers given.
// Surplus placeholders stay as they are; the text is never used as a printf format.
std::string fill_numbers(std::string text, std::initializer_list<long long> numbers);
// Fills the first "%s" with value; fill the numbers first, so that value is taken as it is.
std::string fill_text(std::string text, const std::string& value);
// Fills the "%s" placeholders in order; a value that holds "%s" itself stays as it is.
std::string fill_texts(std::string text, std::initializer_list<std::string> values);

}  // namespace inkveil

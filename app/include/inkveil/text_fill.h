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

// A file name or path to stand in a text of the current language: in a right-to-left language
// set apart from the text around it (Unicode's first strong isolate and pop directional
// isolate), so that "*_CONFIDENTIAL.pdf" is not shown as "CONFIDENTIAL.pdf_*"; else as it is.
std::string isolated(const std::string& name);
// Every occurrence of name in text, isolated as above.
std::string isolated_in(std::string text, const std::string& name);

}  // namespace inkveil

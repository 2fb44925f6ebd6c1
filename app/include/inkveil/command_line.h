#pragma once
#include <string>
#include <vector>

namespace inkveil {

// True when the arguments (without the program name) ask for the self-test.
bool is_selftest_call(const std::vector<std::string>& args);

// The window's initial file list: the arguments ending in ".pdf" in any letter case that name
// an existing entry, in order, repeats kept, exactly as typed.
std::vector<std::string> initial_files(const std::vector<std::string>& args);

}  // namespace inkveil

#pragma once
#include <string>
#include <vector>

namespace inkveil {

// True when the arguments (without the program name) ask for the self-test.
bool is_selftest_call(const std::vector<std::string>& args);

// The paths named on the command line, for the window or the self-test: every argument but
// the flag -r (or --recursive), in order and exactly as typed; the flag makes their folders give
// every PDF below them. Which of them are sources is the window's or the self-test's to say.
struct NamedPaths {
  std::vector<std::string> paths;
  bool recursive = false;
};
NamedPaths named_paths(const std::vector<std::string>& args);

}  // namespace inkveil

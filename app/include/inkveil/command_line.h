#pragma once
#include <string>
#include <vector>

namespace inkveil {

// True when the arguments (without the program name) ask for the self-test.
bool is_selftest_call(const std::vector<std::string>& args);

// True when the arguments ask for the usage: -h or --help among them, as no file is named so.
bool is_help_call(const std::vector<std::string>& args);

// How the program is called, one line a form, each ended by a line feed.
std::string usage_text();

// The paths named on the command line, for the window or the self-test: every argument but
// the flag -r (or --recursive), in order and exactly as typed; the flag makes their folders give
// every PDF below them. Which of them are sources is the window's or the self-test's to say.
struct NamedPaths {
  std::vector<std::string> paths;
  bool recursive = false;
};
NamedPaths named_paths(const std::vector<std::string>& args);

}  // namespace inkveil

#include "inkveil/command_line.h"

namespace inkveil {

bool is_selftest_call(const std::vector<std::string>& args) {
  return !args.empty() && args.front() == "--selftest";
}

NamedPaths named_paths(const std::vector<std::string>& args) {
  NamedPaths named;
  for (const std::string& arg : args) {
    if (arg == "-r" || arg == "--recursive") {
      named.recursive = true;
    } else {
      named.paths.push_back(arg);
    }
  }
  return named;
}

}  // namespace inkveil

#include "inkveil/command_line.h"

#include <filesystem>

#include "path_text.h"

namespace inkveil {

namespace {

// Only ASCII letters lower-case to "p", "d" and "f", so ASCII lower-casing decides the suffix.
bool ends_with_pdf(const std::string& arg) {
  if (arg.size() < 4) return false;
  std::string tail = arg.substr(arg.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".pdf";
}

}  // namespace

bool is_selftest_call(const std::vector<std::string>& args) {
  return !args.empty() && args.front() == "--selftest";
}

std::vector<std::string> initial_files(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    std::error_code ec;
    if (ends_with_pdf(arg) && std::filesystem::exists(fs_path(arg), ec)) files.push_back(arg);
  }
  return files;
}

}  // namespace inkveil

#include "inkveil/command_line.h"

namespace inkveil {

bool is_selftest_call(const std::vector<std::string>& args) {
  return !args.empty() && args.front() == "--selftest";
}

bool is_help_call(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "-h" || arg == "--help") return true;
  return false;
}

std::string usage_text() {
  return "usage: inkveil_gui [-r] [FILE.pdf | FOLDER]...\n"
         "       inkveil_gui --selftest [-r] [FILE.pdf | FOLDER]...\n"
         "Opens the window with the PDF files named (a folder gives the PDFs in it, -r those "
         "below it too).\n"
         "--selftest redacts them with the auto strip, without a window, and writes its report "
         "to inkveil_selftest.txt in TEMP; status 0 when every file is clean, 2 otherwise.\n";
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

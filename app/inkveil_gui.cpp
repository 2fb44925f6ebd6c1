// Program entry: the self-test without any window, else the main window.
#include <iostream>
#include <string>
#include <vector>

#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/command_line.h"

#if INKVEIL_HAVE_WINDOW
#include "main/main_gui.h"
#endif

int main(int argc, char** argv) {
  inkveil::init_paths();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (inkveil::is_help_call(args)) {
    std::cout << inkveil::usage_text();
    return 0;
  }
  if (inkveil::is_selftest_call(args)) {
    try {
      const auto named = inkveil::named_paths({args.begin() + 1, args.end()});
      const int status = inkveil::selftest(named.paths, named.recursive);
      std::cout << "self-test report: " << inkveil::selftest_report_path() << std::endl;
      return status;
    } catch (const std::exception& e) {
      std::cerr << inkveil::diagnostic(e, "the self-test");
      return 1;
    }
  }
  [[maybe_unused]] const auto named = inkveil::named_paths(args);
#if INKVEIL_HAVE_WINDOW
  inkveil::main_gui(named.paths, named.recursive);
#endif
  return 0;
}

#pragma once
// The options of one job, as both the application and the command line deliver them.
#include <optional>
#include <string>

namespace redact {

struct JobOptions {
  std::optional<std::string> strip;       // "auto", "none", a decimal fraction; absent = "none"
  std::string suffix = "_CONFIDENTIAL";   // appended to the source name
  std::optional<std::string> label;       // absent = "CONFIDENTIAL"; empty = no label
  std::optional<std::string> terms;       // inline terms separated by ";"
  std::optional<std::string> terms_file;  // absent = legacy stoplist; empty = no file
  int threads = 1;                        // threads the one file may use; 1 = all on the caller's
};

}  // namespace redact

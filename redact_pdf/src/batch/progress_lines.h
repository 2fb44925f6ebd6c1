#pragma once
// The worker's standard output as it arrives: each whole step line is reported at once, while
// the reply, the last line, is left to be read when the worker has ended.
#include <string>
#include <string_view>

#include "redact_pdf/progress.h"

namespace redact {

class ProgressLines {
 public:
  explicit ProgressLines(const ProgressReport& report) : report_(report) {}
  // Lines that are no step (garbled, cut short, the reply) are passed over.
  void feed(std::string_view chunk);

 private:
  const ProgressReport& report_;
  std::string line_;
  bool too_long_ = false;  // the line so far is longer than any step line: the reply
};

}  // namespace redact

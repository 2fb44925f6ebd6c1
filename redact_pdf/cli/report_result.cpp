#include "report_result.h"

#include <iostream>

#include "redact_pdf/report_lines.h"

bool report_result(const redact::Result& result) {
  std::cout << redact::report::strip_line(result) << '\n'
            << redact::report::verify_line(result) << '\n';
  // On the error stream, where the user looks for what went wrong, right after the file's
  // lines; a notice does not make the copy fail its check.
  const auto notices = redact::report::notice_lines(result);
  if (!notices.empty()) std::cout.flush();
  for (const auto& line : notices) std::cerr << line << '\n';
  return result.ok;
}

std::optional<redact::Result> report_file(const redact::JobEvent& event,
                                          const std::function<bool(const redact::Result&)>& said,
                                          RunStatus& status) {
  const std::string& src = event.source->path;
  if (event.failure) {
    std::cout << redact::report::failure_line(src, event.failure->kind, event.failure->message)
              << '\n';
    status.unprocessed();
    return *event.result;
  }
  if (!event.result) {
    std::cout << redact::report::skip_line(src) << '\n';
    status.spoil();
    return std::nullopt;
  }
  if (!said(*event.result)) status.spoil();
  return *event.result;
}

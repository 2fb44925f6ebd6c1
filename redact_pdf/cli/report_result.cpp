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

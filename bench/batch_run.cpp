/*
 * Times one batch run of redact_files and gathers its report. The callback builds the report
 * inside the timed span: one line for a file without a result, two for a file with one.
 */
#include "batch_run.h"

#include <chrono>
#include <optional>

#include "redact_pdf/parallel_runner.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/worker_process.h"

namespace bench {

double text_only_batch_seconds(const std::vector<std::string>& files,
                               const std::vector<std::string>& terms, int jobs,
                               std::string* report) {
  redact::JobOptions options;
  options.strip = "auto";
  options.ocr = false;
  // Looked up before the clock starts, so the search is not timed.
  const redact::WorkerProgram worker = redact::find_worker_program();
  // Cleared first, so a caller that repeats the run with the same string keeps only the last
  // report.
  report->clear();
  const auto start = std::chrono::steady_clock::now();
  redact::redact_files(files, options, terms, worker, jobs,
                       [&](const std::string& src, const std::optional<redact::Result>& result) {
                         if (!result) {
                           *report += redact::report::skip_line(src) + '\n';
                           return;
                         }
                         *report += redact::report::strip_line(*result) + '\n' +
                                    redact::report::verify_line(*result) + '\n';
                       });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench

/*
 * Times one run_jobs batch and builds its report text from the events, so that callers can compare
 * both the speed and the output of runs with different job counts.
 */
#include "batch_run.h"

#include <chrono>

#include "redact_pdf/jobs.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/worker_process.h"

namespace bench {

double text_only_batch_seconds(const std::vector<std::string>& files,
                               const std::vector<std::string>& terms, int jobs,
                               std::string* report) {
  redact::JobOptions options;
  options.strip = "auto";
  options.ocr = false;
  // Found before the clock starts, so the search is not in the measured time.
  const redact::WorkerProgram worker = redact::find_worker_program();
  report->clear();
  const auto start = std::chrono::steady_clock::now();
  redact::run_jobs(
      redact::files_run(files, options, terms, worker, jobs), [&](const redact::JobEvent& event) {
        // Only reported events add lines: one for a failure or a skipped file, two for a result. A
        // failure is tested first, so it wins over a missing result.
        if (event.kind != redact::JobEvent::Kind::reported) return;
        const std::string& src = event.source->path;
        if (event.failure) {
          *report +=
              redact::report::failure_line(src, event.failure->kind, event.failure->message) + '\n';
        } else if (!event.result) {
          *report += redact::report::skip_line(src) + '\n';
        } else {
          *report += redact::report::strip_line(*event.result) + '\n' +
                     redact::report::verify_line(*event.result) + '\n';
        }
      });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench

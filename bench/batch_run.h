#pragma once
// What redact_pdf runs for its files (run_jobs, a worker process per file, strip "auto"),
// with OCR off: the text-only engine, which the command line cannot select.
#include <string>
#include <vector>

namespace bench {

// The wall time of one run over files with `jobs` threads; the report lines redact_pdf would
// print in *report.
double text_only_batch_seconds(const std::vector<std::string>& files,
                               const std::vector<std::string>& terms, int jobs,
                               std::string* report);

}  // namespace bench

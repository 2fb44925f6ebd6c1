#pragma once
#include <functional>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/library.h"
#include "redact_pdf/result.h"

namespace inkveil {

// The engine and its PDF library, brought in at the first call.
redact::Library& engine();

// Job options of the application: the strip mode, the suffix from the settings, the stoplist.
redact::JobOptions Args(const std::string& strip);

redact::Result error_record(const std::string& src, const std::string& message);

using ProgressCallback = std::function<void(int done, int total)>;

// One batch. A failure before the first file (or in progress_cb) propagates.
std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip,
                                       const ProgressCallback& progress_cb);

// Runs one batch in strip mode "auto" and writes the report; returns 0 or 2.
int selftest(const std::vector<std::string>& paths);

// The diagnostic text for a failure: where it arose, then a last line "Kind: message".
std::string diagnostic(const std::exception& e);

}  // namespace inkveil

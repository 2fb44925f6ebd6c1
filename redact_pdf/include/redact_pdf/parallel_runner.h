#pragma once
// The files of one run, redacted by several workers at once and reported in their given order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/library.h"
#include "redact_pdf/result.h"

namespace redact {

// Called on the calling thread once for each file, in the order of the files: its result, or
// nothing when no file system entry of that name exists.
using FileReport = std::function<void(const std::string& src, const std::optional<Result>& result)>;

// Redacts files with up to `jobs` workers, each with its own Context from `library`. Files whose
// sources or outputs name the same file run one after the other in the given order, so the
// copies are those of a run with one job. When a redaction fails, every earlier file is
// reported, no later file is started, and the failure is rethrown once the workers have stopped.
// With one job everything happens on the calling thread, one file after the other.
void redact_files(const std::vector<std::string>& files, const JobOptions& options,
                  const std::vector<std::string>& terms, const Library& library, int jobs,
                  const FileReport& report);

}  // namespace redact

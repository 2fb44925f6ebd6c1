#pragma once
// The files of one run, redacted by several workers at once and reported in their given order.
// Each file is redacted in a worker process of its own. A narrower view of run_jobs.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/result.h"
#include "redact_pdf/worker_process.h"

namespace redact {

// Called on the calling thread once for each file, in the order of the files: its result, or
// nothing when no file system entry of that name exists.
using FileReport = std::function<void(const std::string& src, const std::optional<Result>& result)>;

// How far the file at `index` of the files has come: done of total steps (ProgressReport). Called
// on the thread that runs that file's worker (the calling thread with one job, else one of the
// run's own threads), never two calls at once; what it throws fails that file.
using FileProgress = std::function<void(std::size_t index, int done, int total)>;

// Called once for each file as soon as its worker is done, in the order the files finish (with
// one job, just before its FileReport), never two calls at once: its result, or nothing when no
// file system entry of that name exists. What it throws fails that file.
using FileFinished = std::function<void(std::size_t index, const std::optional<Result>& result)>;

// Redacts files with up to `jobs` workers, each running `worker` for one file at a time; `jobs`
// is the run's whole budget of threads, and a file that starts while fewer files than that are
// left gets the spare ones for its pages (threads_for_file; options.threads is set per file). Files
// whose sources or outputs name the same file run one after the other in the given order, so the
// copies are those of a run with one job. A file whose redaction fails is not reported, the
// others are, and the first failure is thrown as an Error once the run is over (run_jobs
// tells more). A file whose worker crashed or passed the time limit is reported with its error record, and
// the run goes on. With one job everything happens on the calling thread, one file after the
// other. `outputs`, when given, holds the copy's path of each file (options.output per file).
void redact_files(const std::vector<std::string>& files, const JobOptions& options,
                  const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs,
                  const FileReport& report, const FileProgress& progress = {},
                  const std::vector<std::string>& outputs = {}, const FileFinished& finished = {});

}  // namespace redact

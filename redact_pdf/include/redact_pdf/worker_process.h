#pragma once
// Each file of a batch is redacted in a worker process of its own, so that a crash or a hang of
// the PDF library on one untrusted file costs that file only, never the batch.
#include <chrono>
#include <iosfwd>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/progress.h"
#include "redact_pdf/result.h"

namespace redact {

// Long enough for huge real drawings; a file that takes longer is taken for a hang.
inline constexpr std::chrono::seconds DEFAULT_FILE_TIME_LIMIT{600};

// Names the worker program instead of the one beside the running program (tests).
inline constexpr const char* WORKER_PROGRAM_VARIABLE = "INKVEIL_WORKER";
// Seconds a file's worker may go without reporting a page, when no time limit is given.
inline constexpr const char* FILE_TIME_LIMIT_VARIABLE = "INKVEIL_FILE_TIME_LIMIT";

// The text reader's threading library takes its thread limit from the environment as it loads,
// before the worker's own code runs: the batch shares out its threads itself, so each worker
// starts with this one.
inline constexpr const char* READER_THREAD_LIMIT_VARIABLE = "OMP_THREAD_LIMIT";
inline constexpr const char* READER_THREAD_LIMIT = "1";

// The name of the worker program, installed beside every program that runs batches.
inline constexpr const char* WORKER_PROGRAM_NAME = "redact_pdf_worker";

struct WorkerProgram {
  std::string path;
  std::chrono::seconds time_limit = DEFAULT_FILE_TIME_LIMIT;
};

// The worker program beside the running program (or the one the environment names) and the
// time limit: the one given, else the environment's, else the default. Throws Error when the
// worker program is missing or the environment's time limit is not a whole number of seconds.
WorkerProgram find_worker_program(std::optional<std::chrono::seconds> time_limit = std::nullopt);

// As redact_file, in a worker process; the worker's failure is rethrown with its kind and
// message. A worker that crashes or passes the time limit gives the file's error record instead;
// what it left half-written beside the output, or under the output name unchecked, is removed.
// Throws Error when the worker program cannot be started. `progress`, when given, hears of each
// step the worker reports, on the calling thread, while the worker runs; what it throws ends the
// worker, removes what the worker left, and leaves this call. A stop requested through `stop`
// does the same and throws Stopped.
Result redact_file_in_worker(const std::string& src, const JobOptions& options,
                             const std::vector<std::string>& terms, const WorkerProgram& worker,
                             const ProgressReport& progress = {}, std::stop_token stop = {});

// As plan_file, in a worker process. A worker that crashes or passes the time limit throws Error
// naming the file; its failure is rethrown with its kind and message.
FilePlan plan_file_in_worker(const std::string& src, const JobOptions& options,
                             const std::vector<std::string>& terms, const WorkerProgram& worker,
                             const ProgressReport& progress = {}, std::stop_token stop = {});

// As apply_plan, in a worker process, with `threads` for the file's pages; what a crash or a
// hang leaves is handled as by redact_file_in_worker.
Result apply_plan_in_worker(const FilePlan& plan, const WorkerProgram& worker, int threads = 1,
                            const ProgressReport& progress = {}, std::stop_token stop = {});

// The worker process's side: reads one job from `in`, redacts it in this process, writing a line
// to `out` for each step of the file, and then writes the result or the failure. Returns the
// worker's exit status.
int serve_worker_job(std::istream& in, std::ostream& out);

}  // namespace redact

#pragma once
// One run over named sources, as every front end has it: the command line, the self-test and the
// window's batch. The run spends one budget of threads on its files, redacts each file in a worker
// process of its own, and tells its caller what happens as one stream of events. A file that
// cannot be processed is recorded with its error record and the run goes on with the others.
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/result.h"
#include "redact_pdf/source_files.h"
#include "redact_pdf/worker_process.h"

namespace redact {

// Why a file could not be processed: the failure's kind ("PdfError") and message.
struct FileFailure {
  std::string kind, message;
};

struct JobEvent {
  enum class Kind {
    // Once, before any file starts or any source is reported; no source.
    started,
    // A named source that is not redacted: one that gave no file (source->kind says why), or one
    // whose copy an earlier run made clean (already_done). In the order named, on the caller's
    // thread.
    skipped,
    // done of total steps of the file at `index`. On any thread, never two at once.
    progress,
    // A file's worker is done: `result` holds its record (its error record when it failed), or
    // nothing when the file was gone since it was named. In the order files finish, on any
    // thread, never two at once.
    finished,
    // The same record once more, in the order named, on the caller's thread; `failure` is set
    // when the file could not be processed.
    reported,
    // One of the reported record's notices, right after it.
    notice,
  };
  Kind kind = Kind::reported;
  std::size_t index = 0;  // the source's place among the run's sources
  const Source* source = nullptr;
  const Result* result = nullptr;        // finished, reported; null for a file gone since
  const FileFailure* failure = nullptr;  // finished, reported: the file could not be processed
  bool already_done = false;             // skipped
  int done = 0, total = 0;               // progress
  const std::string* notice = nullptr;   // notice
};

// What a handler throws on the caller's thread ends the run: the workers are stopped and the
// failure leaves run_jobs. What it throws for a progress or finished event fails that file.
using JobEvents = std::function<void(const JobEvent& event)>;

struct JobRun {
  std::vector<Source> sources;       // in the order named; only those of kind file are redacted
  std::vector<std::string> outputs;  // the copy's path of each source; empty = beside it
  std::vector<bool> already_done;    // of each source: skipped, an earlier run made it clean
  JobOptions options;
  // The options of the source at an index in place of `options`, taken anew as each file starts
  // (and once before, for its copy's name); what it throws then fails that file.
  std::function<JobOptions(std::size_t index)> options_of;
  std::vector<std::string> terms;
  WorkerProgram worker;
  // What is done with the file at an index, given its options (threads set), its steps and the
  // stop; absent = redact_file_in_worker with `terms` and `worker`. What it throws fails that file.
  std::function<Result(std::size_t index, const JobOptions& options, const ProgressReport& steps,
                       std::stop_token stop)>
      task;
  // A file gone since it was named is reported without a record; false: it is redacted all the
  // same, and fails as any file that cannot be opened.
  bool report_gone = true;
  int jobs = 1;  // the run's whole budget of threads (threads_for_file)
  // Requested, the files under way are abandoned and no other starts; the files finished before
  // are reported, the others not at all.
  std::stop_token stop;
};

// The sources of paths taken as files, as the window names them: each is redacted.
std::vector<Source> file_sources(const std::vector<std::string>& paths);

// A run over paths taken as files, with these options, terms, worker and budget.
JobRun files_run(const std::vector<std::string>& paths, const JobOptions& options,
                 const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs);

// Runs the files with up to `jobs` workers. Files whose sources or outputs name the same file
// run one after the other in the order named, so the copies are those of a run with one job;
// with one job everything happens on the calling thread.
void run_jobs(const JobRun& run, const JobEvents& events);

}  // namespace redact

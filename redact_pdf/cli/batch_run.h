#pragma once
// The parts of a run that make it one task of a cluster job.
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "redact_pdf/parallel_runner.h"
#include "redact_pdf/result_lines.h"

// The paths named on the command line, then those of the --files-from list.
std::vector<std::string> named_sources(const CommandLine& command);

// The JSON lines a run writes and, with --skip-done, reads first.
class ResultLog {
 public:
  explicit ResultLog(const CommandLine& command);
  // The key of the job whose lines are written and whose done files are skipped.
  void use_job(const std::string& job) { job_ = job; }
  // The line of a file that is done, when --skip-done finds one.
  std::optional<std::string> done_line(const std::string& src, const std::string& dst,
                                       redact::ListPlace place) const;
  // Both may be called from several threads.
  void write(const std::string& line);
  void write(const redact::Result& result, redact::ListPlace place);

 private:
  std::mutex mutex_;
  std::string job_;
  std::optional<redact::FinishedFiles> finished_;
  std::optional<redact::ResultLineWriter> writer_;
};

// Called for a file whose redaction failed, when the run goes on without it.
using FileFailure = std::function<void(const std::string& src, const std::exception& failure)>;

// As redact::redact_files (`finished` hears of each file by its index in `files`). With keep_going
// (a task of a job, whose later files must not wait on one damaged drawing for ever), a file whose
// redaction fails goes to `failed` and the files after it are run; else the failure ends the run as
// there.
void redact_files_going_on(bool keep_going, const std::vector<std::string>& files,
                           const std::vector<std::string>& outputs,
                           const redact::JobOptions& options, const std::vector<std::string>& terms,
                           const redact::WorkerProgram& worker, int jobs,
                           const redact::FileReport& report, const redact::FileFinished& finished,
                           const FileFailure& failed);

// --merge-reports: the audit report of the JSON lines files named. Exit status 0 when every
// file in it is clean, else 2.
int merge_reports(const CommandLine& command);

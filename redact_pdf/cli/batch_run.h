#pragma once
// The parts of a run that make it one task of a cluster job.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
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

// --merge-reports: the audit report of the JSON lines files named. Exit status 0 when every
// file in it is clean, else 2.
int merge_reports(const CommandLine& command);

#pragma once
// The results of a run as JSON lines, one a file as it finishes: the audit report's record of
// the file, with its place in the run's whole list and the key of the job that made it. A task
// that is killed loses no line already written; a task run again skips what is done; the lines
// of every task of a job make one audit report.
#include <cstddef>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/result.h"

namespace redact {

// What decides a copy's content: the engine, the options of the copy and the terms read (not
// the threads, not where it is written), as a digest.
std::string job_key(const JobOptions& options, const std::vector<std::string>& terms);

// Where a file stands in the run's whole list: its place (from 0) among the `of` files that get
// a record.
struct ListPlace {
  std::size_t place = 0, of = 0;
};

// One line, ended by a line feed: the file's audit record, its place and the job key.
std::string result_line(const Result& result, ListPlace place, const std::string& job);

// The lines already written, the last one of each source path kept; a line that is no record
// (the cut-off end of a killed task's file) is passed over.
class FinishedFiles {
 public:
  explicit FinishedFiles(const std::string& lines);

  // When src was made into the copy at dst by this job, came out clean, and both files are still
  // as their digests say: its line to write again at `place`, or "" where its last line already
  // stands there (reruns add no lines). Else nothing: the file is to be done again.
  std::optional<std::string> done_line(const std::string& src, const std::string& dst,
                                       const std::string& job, ListPlace place) const;

 private:
  std::map<std::string, std::string> last_line_;  // source path -> its last record's line
};

// Appends lines to a file ("-" = standard output as it is when made), each flushed as it is
// written. Throws OutputError when the file cannot be opened or written.
class ResultLineWriter {
 public:
  explicit ResultLineWriter(const std::string& path);
  void write(const std::string& line);

 private:
  std::ofstream file_;
  std::ostream standard_output_;
};

struct MergedReport {
  std::string text;       // the audit report
  std::size_t files = 0;  // the files it holds
  bool clean = true;      // every one of them clean
};

// The audit report (CSV when report_path ends in ".csv", else JSON) of the JSON lines of every
// task, the files in the order of the run's list and each file's last line kept. Throws Error
// when a file of the list is missing from them all, or the lines come from different lists.
MergedReport merge_result_lines(const std::vector<std::string>& texts,
                                const std::string& report_path);

// Writes a merged report whole, as save_audit_report does. Throws OutputError.
void save_merged_report(const std::string& path, const MergedReport& report);

}  // namespace redact

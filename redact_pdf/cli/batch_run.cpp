/*
 * Gathers the source paths, keeps the log of JSON result lines and merges such lines into one
 * report. A ResultLog answers done_line from the lines an earlier run left at the same path it
 * writes to. Its job key goes into both the lookups and the new lines, so use_job has to be called
 * before either.
 */
#include "batch_run.h"

#include <algorithm>
#include <iostream>

#include "platform/files.h"
#include "redact_pdf/batch_share.h"
#include "redact_pdf/errors.h"
#include "run_outputs_check.h"

// Duplicates are kept: a path both named and listed comes back twice.
std::vector<std::string> named_sources(const CommandLine& command) {
  std::vector<std::string> paths = command.files;
  if (command.batch.files_from) {
    const auto listed = redact::read_file_list(*command.batch.files_from);
    paths.insert(paths.end(), listed.begin(), listed.end());
  }
  return paths;
}

ResultLog::ResultLog(const CommandLine& command) {
  const auto& path = command.batch.jsonl;
  if (!path) return;
  // Read before writer_ takes the same path. A log that is not there yet counts as empty text.
  if (command.batch.skip_done)
    finished_.emplace(redact::platform::entry_exists(*path)
                          ? redact::platform::read_file_whole(*path)
                          : std::string());
  writer_.emplace(*path);
  // The lines own standard output; what a person reads goes to the error stream.
  if (*path == "-") std::cout.rdbuf(std::cerr.rdbuf());
}

std::optional<std::string> ResultLog::done_line(const std::string& src, const std::string& dst,
                                                redact::ListPlace place) const {
  if (!finished_) return std::nullopt;
  return finished_->done_line(src, dst, job_, place);
}

void ResultLog::write(const std::string& line) {
  const std::lock_guard lock(mutex_);
  if (writer_) writer_->write(line);
}

void ResultLog::write(const redact::Result& result, redact::ListPlace place) {
  if (!writer_) return;
  // The digests are taken outside the lock: they read both files whole.
  const std::string line = redact::result_line(result, place, job_);
  // Called without the lock held: the overload takes the same mutex, which is not recursive, so
  // locking here too would deadlock.
  write(line);
}

int merge_reports(const CommandLine& command) {
  check_run_outputs(command, command.files, {});  // the report never replaces the lines it reads
  std::vector<std::string> texts;
  for (const std::string& path : command.files) {
    // Ends the merge, since a report lacking this file's results would look complete.
    if (!redact::platform::entry_exists(path)) throw redact::Error("no such file: " + path);
    texts.push_back(redact::platform::read_file_whole(path));
  }
  const std::string target = command.report.value_or("-");
  const redact::MergedReport merged = redact::merge_result_lines(texts, target);
  if (command.report) {
    redact::save_merged_report(*command.report, merged);
    std::cout << "merged " << merged.files << " file(s) into " << *command.report << '\n';
  } else {
    std::cout << merged.text;
  }
  return merged.clean ? 0 : 2;
}

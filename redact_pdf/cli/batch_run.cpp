#include "batch_run.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <numeric>

#include "platform/files.h"
#include "redact_pdf/batch_share.h"
#include "redact_pdf/errors.h"
#include "run_outputs_check.h"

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
  write(line);
}

void redact_files_going_on(bool keep_going, const std::vector<std::string>& files,
                           const std::vector<std::string>& outputs,
                           const redact::JobOptions& options, const std::vector<std::string>& terms,
                           const redact::WorkerProgram& worker, int jobs,
                           const redact::FileReport& report, const redact::FileFinished& finished,
                           const FileFailure& failed) {
  // A failure ends a round once every earlier file is reported; the next round runs the files
  // after it, but for those that finished meanwhile, which are reported in their turn.
  std::map<std::size_t, std::optional<redact::Result>> finished_before;
  std::size_t next = 0;  // the next file to report
  const auto report_finished_before = [&](std::size_t end) {
    for (; next < end; ++next) report(files[next], finished_before.at(next));
  };
  std::vector<std::size_t> pending(files.size());
  std::iota(pending.begin(), pending.end(), std::size_t{0});
  while (!pending.empty()) {
    std::vector<std::string> round_files, round_outputs;
    for (const std::size_t i : pending) {
      round_files.push_back(files[i]);
      if (i < outputs.size()) round_outputs.push_back(outputs[i]);
    }
    std::map<std::size_t, std::optional<redact::Result>> finished_now;  // by the round's threads
    std::size_t reported = 0;                                           // of the round's files
    bool caller_failed = false;  // not a file's failure: the run's
    const auto counted = [&](const std::string& src, const std::optional<redact::Result>& result) {
      try {
        report_finished_before(pending[reported]);
        report(src, result);
      } catch (...) {
        caller_failed = true;
        throw;
      }
      next = pending[reported++] + 1;
    };
    const auto finished_here = [&](std::size_t index, const std::optional<redact::Result>& result) {
      finished_now[pending[index]] = result;
      try {
        if (finished) finished(pending[index], result);
      } catch (...) {
        caller_failed = true;
        throw;
      }
    };
    try {
      redact::redact_files(round_files, options, terms, worker, jobs, counted, {}, round_outputs,
                           finished_here);
      break;
    } catch (const std::exception& e) {
      if (!keep_going || caller_failed) throw;
      const std::size_t failing = pending[reported];
      report_finished_before(failing);
      failed(files[failing], e);
      next = failing + 1;
      finished_before.merge(finished_now);
      std::vector<std::size_t> left;
      for (std::size_t k = reported + 1; k < pending.size(); ++k)
        if (!finished_before.contains(pending[k])) left.push_back(pending[k]);
      pending = std::move(left);
    }
  }
  report_finished_before(files.size());
}

int merge_reports(const CommandLine& command) {
  check_run_outputs(command, command.files, {});  // the report never replaces the lines it reads
  std::vector<std::string> texts;
  for (const std::string& path : command.files) {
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

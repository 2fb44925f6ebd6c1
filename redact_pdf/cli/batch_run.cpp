#include "batch_run.h"

#include <algorithm>
#include <iostream>

#include "platform/files.h"
#include "redact_pdf/batch_share.h"
#include "redact_pdf/errors.h"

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
  if (writer_) writer_->write(line);
}

void ResultLog::write(const redact::Result& result, redact::ListPlace place) {
  if (writer_) writer_->write(redact::result_line(result, place, job_));
}

void redact_files_going_on(bool keep_going, const std::vector<std::string>& files,
                           const std::vector<std::string>& outputs,
                           const redact::JobOptions& options, const std::vector<std::string>& terms,
                           const redact::WorkerProgram& worker, int jobs,
                           const redact::FileReport& report, const FileFailure& failed) {
  // Each failure ends a run once every earlier file is reported: the next runs the rest.
  for (std::size_t start = 0; start < files.size();) {
    const std::vector<std::string> rest(files.begin() + static_cast<std::ptrdiff_t>(start),
                                        files.end());
    const std::vector<std::string> rest_outputs(
        outputs.begin() + static_cast<std::ptrdiff_t>(std::min(start, outputs.size())),
        outputs.end());
    std::size_t reported = 0;
    bool report_failed = false;
    const auto counted = [&](const std::string& src, const std::optional<redact::Result>& result) {
      try {
        report(src, result);
      } catch (...) {
        report_failed = true;  // not the file's failure: the run's
        throw;
      }
      ++reported;
    };
    try {
      redact::redact_files(rest, options, terms, worker, jobs, counted, {}, rest_outputs);
      return;
    } catch (const std::exception& e) {
      if (!keep_going || report_failed) throw;
      failed(rest[reported], e);
      start += reported + 1;
    }
  }
}

int merge_reports(const CommandLine& command) {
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

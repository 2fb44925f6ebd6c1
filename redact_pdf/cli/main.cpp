// redact_pdf: masks the PDF files named on the command line and checks each copy.
#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch_run.h"
#include "command_line.h"
#include "plan_run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "redact_pdf/audit_report.h"
#include "redact_pdf/batch_share.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/parallel_runner.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/source_files.h"
#include "redact_pdf/terms.h"
#include "redact_pdf/worker_process.h"
#include "report_result.h"
#include "run_outputs_check.h"

namespace {

int fail(const std::string& kind, const char* message) {
  std::cout.flush();
  std::cerr << kind << ": " << redact::report::console_text(message) << '\n';
  return 1;
}

// Exit status 0 when every file was found and came out clean, else 2.
int run(const CommandLine& command) {
  std::optional<std::chrono::seconds> time_limit;
  if (command.time_limit) time_limit = std::chrono::seconds(*command.time_limit);
  if (command.plan) return run_plan(command, redact::find_worker_program(time_limit));
  if (command.batch.merge_reports) return merge_reports(command);

  const auto terms = redact::load_terms(command.options);
  redact::JobOptions options = command.options;
  // A list named on the command line that is not there is a mistyped name, not an empty list:
  // what it holds would be neither masked nor checked.
  if (command.patterns_file && !command.patterns_file->empty() &&
      !redact::platform::entry_exists(*command.patterns_file))
    throw redact::TermsFileError("cannot read pattern list " + *command.patterns_file +
                                 ": no such file");
  options.patterns = redact::load_patterns(command.patterns_file, command.patterns);
  const redact::WorkerProgram worker = redact::find_worker_program(time_limit);
  // The folders expanded; what a path gave instead of a source is said where it was named.
  const redact::BatchShare share =
      redact::share_sources(named_sources(command), command.options.suffix, command.recursive,
                            command.batch.output_dir, command.batch.shard);
  const auto& sources = share.sources;
  {
    std::vector<std::string> named, copies;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      named.push_back(sources[i].path);
      if (sources[i].kind == redact::SourceKind::file) copies.push_back(share.outputs[i]);
    }
    check_run_outputs(command, named, copies);
  }
  ResultLog log(command);  // before anything is printed: it may take standard output
  // Patterns alone are a stoplist too: more than the strips is masked.
  if (terms.empty() && options.patterns.empty())
    std::cout << redact::report::EMPTY_TERMS_WARNING << '\n';
  bool good = true;
  log.use_job(redact::job_key(options, terms));
  const auto place_of = [&](std::size_t i) {
    return redact::ListPlace{share.places[i], share.recorded};
  };
  // A file whose copy an earlier run of this job made clean is not done again.
  std::vector<std::optional<std::string>> done_lines(sources.size());
  std::vector<std::string> files, outputs;
  std::vector<std::size_t> source_of_file;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].kind != redact::SourceKind::file) continue;
    done_lines[i] = log.done_line(sources[i].path, share.outputs[i], place_of(i));
    if (done_lines[i]) continue;
    files.push_back(sources[i].path);
    outputs.push_back(share.outputs[i]);
    source_of_file.push_back(i);
  }
  const auto pending = [&](std::size_t i) {
    return sources[i].kind == redact::SourceKind::file && !done_lines[i];
  };
  std::vector<redact::Result> results;
  const auto record = [&](const redact::Result& result, std::size_t i) {
    results.push_back(result);
    log.write(result, place_of(i));
  };
  std::size_t next = 0;  // the first entry of sources not yet reported
  const auto report_skips = [&] {
    for (; next < sources.size() && !pending(next); ++next) {
      const redact::Source& source = sources[next];
      if (done_lines[next]) {
        std::cout << redact::report::done_line(source.path) << '\n';
        if (!done_lines[next]->empty()) log.write(*done_lines[next]);
        continue;
      }
      std::cout << redact::report::source_line(source, command.options.suffix) << '\n';
      if (!redact::spoils_verdict(source.kind)) continue;
      good = false;
      // The audit report names it too: a run that missed a file named is no clean run.
      record(redact::error_record(source.path,
                                  redact::report::source_note(source, command.options.suffix)),
             next);
    }
  };
  if (command.plan_out) {
    // Every path that gave no file is said before the files are planned.
    while (next < sources.size()) {
      report_skips();
      if (next < sources.size()) ++next;  // a file
    }
    return std::max(run_plan_out(command, files, options, terms, worker), good ? 0 : 2);
  }
  // Gone since it was named.
  const auto gone_record = [](const std::string& src) {
    const redact::Source gone{src, redact::SourceKind::missing, {}};
    return redact::error_record(src, redact::report::source_note(gone, {}));
  };
  // The lines are written as files finish, the report lines in the order named.
  const auto finished = [&](std::size_t file, const std::optional<redact::Result>& result) {
    const std::size_t i = source_of_file[file];
    log.write(result ? *result : gone_record(sources[i].path), place_of(i));
  };
  const auto report = [&](const std::string& src, const std::optional<redact::Result>& result) {
    report_skips();
    ++next;
    if (!result) {
      std::cout << redact::report::skip_line(src) << '\n';
      good = false;
      results.push_back(gone_record(src));
      return;
    }
    if (!report_result(*result)) good = false;
    results.push_back(*result);
  };
  bool unprocessed = false;  // a file failed, and the run went on without it
  const auto failed = [&](const std::string& src, const std::exception& e) {
    report_skips();
    const std::size_t i = next++;
    std::cout << redact::report::failure_line(src, redact::failure_kind(e), e.what()) << '\n';
    unprocessed = true;
    record(redact::error_record(src, e.what()), i);
  };
  try {
    redact_files_going_on(command.batch.jsonl.has_value(), files, outputs, options, terms, worker,
                          command.jobs, report, finished, failed);
  } catch (...) {
    report_skips();  // those named before the file that failed
    throw;
  }
  report_skips();
  std::cout.flush();
  if (command.report) redact::save_audit_report(*command.report, results);
  if (unprocessed) return 1;
  return good ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  redact::platform::use_utf8_console();
  int exit_status = 0;
  const auto command = parse_command_line(argc, argv, &exit_status);
  if (!command) return exit_status;
  try {
    return run(*command);
  } catch (const std::exception& e) {
    return fail(redact::failure_kind(e), e.what());
  } catch (...) {
    return fail("Error", "unknown failure");
  }
}

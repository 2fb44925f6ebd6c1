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
#include "redact_pdf/jobs.h"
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
  RunStatus status;
  log.use_job(redact::job_key(options, terms));
  const auto place_of = [&](std::size_t i) {
    return redact::ListPlace{share.places[i], share.recorded};
  };
  // A file whose copy an earlier run of this job made clean is not done again.
  std::vector<std::optional<std::string>> done_lines(sources.size());
  redact::JobRun job;
  job.sources = sources;
  job.outputs = share.outputs;
  job.already_done.resize(sources.size());
  job.options = options;
  job.terms = terms;
  job.worker = worker;
  job.jobs = command.jobs;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].kind != redact::SourceKind::file) continue;
    done_lines[i] = log.done_line(sources[i].path, share.outputs[i], place_of(i));
    job.already_done[i] = done_lines[i].has_value();
  }
  std::vector<redact::Result> results;
  const auto record = [&](const redact::Result& result, std::size_t i) {
    results.push_back(result);
    log.write(result, place_of(i));
  };
  const auto skipped = [&](std::size_t i) {
    const redact::Source& source = sources[i];
    if (done_lines[i]) {
      std::cout << redact::report::done_line(source.path) << '\n';
      if (!done_lines[i]->empty()) log.write(*done_lines[i]);
      return;
    }
    std::cout << redact::report::source_line(source, command.options.suffix) << '\n';
    if (!redact::spoils_verdict(source.kind)) return;
    status.spoil();
    // The audit report names it too: a run that missed a file named is no clean run.
    record(redact::error_record(source.path,
                                redact::report::source_note(source, command.options.suffix)),
           i);
  };
  if (command.plan_out) {
    // Every path that gave no file is said before the files are planned.
    for (std::size_t i = 0; i < sources.size(); ++i)
      if (sources[i].kind != redact::SourceKind::file || done_lines[i]) skipped(i);
    const int planned = run_plan_out(command, job);
    return planned == 1 ? 1 : std::max(planned, status.exit_status());
  }
  // Gone since it was named.
  const auto gone_record = [](const std::string& src) {
    const redact::Source gone{src, redact::SourceKind::missing, {}};
    return redact::error_record(src, redact::report::source_note(gone, {}));
  };
  // The lines are written as files finish, the report lines in the order named.
  redact::run_jobs(job, [&](const redact::JobEvent& event) {
    switch (event.kind) {
      case redact::JobEvent::Kind::skipped:
        skipped(event.index);
        break;
      case redact::JobEvent::Kind::finished:
        log.write(event.result ? *event.result : gone_record(event.source->path),
                  place_of(event.index));
        break;
      case redact::JobEvent::Kind::reported: {
        auto record = report_file(event, report_result, status);
        results.push_back(record ? std::move(*record) : gone_record(event.source->path));
        break;
      }
      case redact::JobEvent::Kind::started:
      case redact::JobEvent::Kind::progress:
      case redact::JobEvent::Kind::notice:  // printed with the report lines
        break;
    }
  });
  std::cout.flush();
  if (command.report) redact::save_audit_report(*command.report, results);
  return status.exit_status();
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

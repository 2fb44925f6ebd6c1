/*
 * Turns the events of run_jobs into the callbacks of a caller that thinks in files. Progress,
 * finished and reported events each go to their own callback, while a reported failure is kept
 * back and thrown once run_jobs has returned.
 */
#include "redact_pdf/parallel_runner.h"

#include <exception>

#include "redact_pdf/errors.h"
#include "redact_pdf/jobs.h"

namespace redact {

void redact_files(const std::vector<std::string>& files, const JobOptions& options,
                  const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs,
                  const FileReport& report, const FileProgress& progress,
                  const std::vector<std::string>& outputs, const FileFinished& finished) {
  JobRun run;
  run.sources = file_sources(files);
  run.outputs = outputs;
  run.options = options;
  run.terms = terms;
  run.worker = worker;
  run.jobs = jobs;
  std::optional<Error> first_failure;
  run_jobs(run, [&](const JobEvent& event) {
    // Copied so that callbacks get an optional of their own, empty when the event carries no
    // result.
    const std::optional<Result> result =
        event.result ? std::optional<Result>(*event.result) : std::nullopt;
    switch (event.kind) {
      case JobEvent::Kind::progress:
        if (progress) progress(event.index, event.done, event.total);
        break;
      case JobEvent::Kind::finished:
        if (finished && !event.failure) finished(event.index, result);
        break;
      case JobEvent::Kind::reported:
        if (event.failure) {
          // Later failures are dropped, and of the first only the message survives: the caller
          // sees a plain Error.
          if (!first_failure) first_failure.emplace(event.failure->message);
          break;
        }
        // Called without a test, so report is required, while progress and finished may be empty.
        report(event.source->path, result);
        break;
      default:
        break;
    }
  });
  if (first_failure) throw *first_failure;
}

}  // namespace redact

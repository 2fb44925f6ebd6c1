/*
 * Plans files into a document and carries such a document out, both as a JobRun whose task
 * replaces the work done on each file. The task runs for a source index and returns a Result;
 * run_and_report passes each reported event to report_file and collects the records and the
 * status. Planning writes its document after all jobs have ended, while carrying out settles and
 * checks every path before the first job starts.
 */
#include "plan_run.h"

#include <functional>
#include <iostream>
#include <optional>

#include "plan_copies.h"
#include "redact_pdf/audit_report.h"
#include "redact_pdf/plan_json.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/report_lines.h"
#include "report_result.h"
#include "run_outputs_check.h"

namespace {

// Runs `job`, saying each file's outcome with `said` and keeping each record, an error record
// for a file that could not be processed, in `records`; what gave no file is said elsewhere.
// Returns the exit status.
int run_and_report(const redact::JobRun& job,
                   const std::function<bool(const redact::Result&)>& said,
                   std::vector<redact::Result>& records) {
  RunStatus status;
  redact::run_jobs(job, [&](const redact::JobEvent& event) {
    if (event.kind != redact::JobEvent::Kind::reported) return;
    // A file that is gone gives no record, but report_file has already marked the status.
    if (auto record = report_file(event, said, status)) records.push_back(std::move(*record));
  });
  std::cout.flush();
  return status.exit_status();
}

}  // namespace

int run_plan_out(const CommandLine& command, redact::JobRun job) {
  // A copy beside its source is the plan's default: recorded, it would ask for an output folder.
  if (!command.batch.output_dir) job.outputs.clear();
  // One slot for each source, filled by index, so the document keeps the order of the sources
  // whichever file finishes first. A slot stays empty when its file gave no plan.
  std::vector<std::optional<redact::FilePlan>> plans(job.sources.size());
  job.task = [&](std::size_t index, const redact::JobOptions& options,
                 const redact::ProgressReport& steps, std::stop_token stop) {
    const std::string& src = job.sources[index].path;
    redact::FilePlan plan =
        redact::plan_file_in_worker(src, options, job.terms, job.worker, steps, stop);
    // A plan has no copy to verify, so this record carries what would be done and counts as ok;
    // that lets planning share the reporting of a real run.
    redact::Result planned;
    planned.src = src;
    planned.dst = redact::copy_path(src, options);
    planned.strip = redact::strip_summary(plan);
    planned.hits = redact::covered_hits(plan);
    planned.ok = true;
    // Moved last, because the strip and hits above are read from the plan.
    plans[index] = std::move(plan);
    return planned;
  };
  std::vector<redact::Result> records;
  const int status = run_and_report(
      job,
      [](const redact::Result& planned) {
        std::cout << redact::report::strip_line(planned) << "\n   PLANNED\n";
        return true;
      },
      records);
  if (status == 1) return status;  // a plan without that file would pass for the whole run
  std::vector<redact::FilePlan> planned;
  // Reached with status 0 or 2; files that were missing have empty slots and are left out.
  for (auto& plan : plans)
    if (plan) planned.push_back(std::move(*plan));
  redact::save_plan_document(*command.plan_out, planned);
  std::cout << "plan written to " << *command.plan_out << '\n';
  return status;
}

int run_plan(const CommandLine& command, const redact::WorkerProgram& worker) {
  std::vector<redact::FilePlan> plans = redact::load_plan_document(*command.plan);
  // Comes before the checks below, since the copy's path depends on the output set here.
  place_plan_copies(plans, *command.plan, command.batch.output_dir);
  std::vector<std::string> sources;
  for (const redact::FilePlan& plan : plans) {
    // Every plan is checked before any folder is made, so a conflict in the last one still leaves
    // the disk untouched. The plan document counts as an input too, so that no output replaces it.
    check_run_outputs(command, {*command.plan, plan.src},
                      {redact::copy_path(plan.src, plan.options)});
    sources.push_back(plan.src);
  }
  make_plan_copy_folders(plans, command.batch.output_dir);
  redact::JobRun job;
  job.sources = redact::file_sources(sources);
  // Each file runs with the options stored in its own plan, not those of the command line. Both
  // lambdas refer to plans, which must not change while the jobs run.
  job.options_of = [&](std::size_t index) { return plans[index].options; };
  job.worker = worker;
  job.jobs = command.jobs;
  job.task = [&](std::size_t index, const redact::JobOptions& options,
                 const redact::ProgressReport& steps, std::stop_token stop) {
    // The thread count comes from the options handed to the task, not from the plan.
    return redact::apply_plan_in_worker(plans[index], worker, options.threads, steps, stop);
  };
  std::vector<redact::Result> results;
  const int status = run_and_report(job, report_result, results);
  if (command.report) redact::save_audit_report(*command.report, results);
  return status;
}

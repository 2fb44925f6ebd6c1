#include "plan_run.h"

#include <filesystem>
#include <iostream>

#include "platform/files.h"
#include "redact_pdf/audit_report.h"
#include "redact_pdf/plan_json.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/report_lines.h"
#include "report_result.h"
#include "run_outputs_check.h"

int run_plan_out(const CommandLine& command, const std::vector<std::string>& files,
                 const redact::JobOptions& job, const std::vector<std::string>& terms,
                 const redact::WorkerProgram& worker) {
  redact::JobOptions options = job;
  options.threads = command.jobs;  // one file at a time: its pages get every thread
  std::vector<redact::FilePlan> plans;
  bool good = true;
  for (const std::string& src : files) {
    if (!redact::platform::entry_exists(src)) {
      std::cout << redact::report::skip_line(src) << '\n';
      good = false;
      continue;
    }
    plans.push_back(redact::plan_file_in_worker(src, options, terms, worker));
    redact::Result planned;
    planned.src = src;
    planned.dst = redact::output_path(src, options.suffix);
    planned.strip = redact::strip_summary(plans.back());
    planned.hits = redact::covered_hits(plans.back());
    std::cout << redact::report::strip_line(planned) << "\n   PLANNED\n";
  }
  redact::save_plan_document(*command.plan_out, plans);
  std::cout << "plan written to " << *command.plan_out << '\n';
  return good ? 0 : 2;
}

int run_plan(const CommandLine& command, const redact::WorkerProgram& worker) {
  const std::vector<redact::FilePlan> plans = redact::load_plan_document(*command.plan);
  for (const redact::FilePlan& plan : plans)
    check_run_outputs(command, {*command.plan, plan.src},
                      {redact::output_path(plan.src, plan.options.suffix)});
  bool good = true;
  std::vector<redact::Result> results;
  for (const redact::FilePlan& plan : plans) {
    if (!redact::platform::entry_exists(plan.src)) {
      std::cout << redact::report::skip_line(plan.src) << '\n';
      good = false;
      continue;
    }
    results.push_back(redact::apply_plan_in_worker(plan, worker, command.jobs));
    if (!report_result(results.back())) good = false;
  }
  std::cout.flush();
  if (command.report) redact::save_audit_report(*command.report, results);
  return good ? 0 : 2;
}

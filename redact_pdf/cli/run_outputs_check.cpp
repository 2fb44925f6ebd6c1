#include "run_outputs_check.h"

#include "redact_pdf/run_outputs.h"

void check_run_outputs(const CommandLine& command, std::vector<std::string> inputs,
                       const std::vector<std::string>& copies) {
  for (const auto& list : {command.options.terms_file, command.patterns_file})
    if (list && !list->empty()) inputs.push_back(*list);
  if (command.report) redact::check_run_output("--report", *command.report, inputs, copies);
  if (command.plan_out) redact::check_run_output("--plan-out", *command.plan_out, inputs, copies);
  if (command.batch.jsonl && *command.batch.jsonl != "-")
    redact::check_run_output("--jsonl", *command.batch.jsonl, inputs, copies);
}

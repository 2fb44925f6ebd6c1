/*
 * Collects the files a run reads and the output paths its options name, then passes both to the
 * engine's checks.
 */
#include "run_outputs_check.h"

#include <utility>

#include "redact_pdf/run_outputs.h"
#include "redact_pdf/terms.h"

// `inputs` is a copy, so the paths added here never reach the caller's list.
void check_run_outputs(const CommandLine& command, std::vector<std::string> inputs,
                       const std::vector<std::string>& copies) {
  for (const auto& list : {command.options.terms_file, command.patterns_file})
    if (list && !list->empty()) inputs.push_back(*list);
  // "-" is standard input, so there is no file to protect.
  if (command.batch.files_from && *command.batch.files_from != "-")
    inputs.push_back(*command.batch.files_from);
  // Read when no stoplist is named: the user's own list, which a report must not replace.
  if (!command.options.terms_file && !command.batch.no_user_files)
    inputs.push_back(redact::legacy_stoplist_path());
  std::vector<std::pair<std::string, std::string>> outputs;
  if (command.report) outputs.emplace_back("--report", *command.report);
  if (command.plan_out) outputs.emplace_back("--plan-out", *command.plan_out);
  if (command.batch.jsonl && *command.batch.jsonl != "-")
    outputs.emplace_back("--jsonl", *command.batch.jsonl);
  for (const auto& [option, path] : outputs) redact::check_run_output(option, path, inputs, copies);
  // The loop sees one output at a time; this call gets them all together.
  redact::check_outputs_apart(outputs);
}

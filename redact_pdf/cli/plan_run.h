#pragma once
// The two halves of a run with a review between them: planning files into a plan document, and
// carrying out a plan document.
#include <vector>

#include "command_line.h"
#include "redact_pdf/worker_process.h"

// Plans every file into command.plan_out; writes no copy, and the plan only when every file was
// planned. Exit status 0, or 2 when a file is missing. Throws what planning a file throws.
// files: the sources the command line's paths gave.
int run_plan_out(const CommandLine& command, const std::vector<std::string>& files,
                 const redact::JobOptions& options, const std::vector<std::string>& terms,
                 const redact::WorkerProgram& worker);

// Writes and checks the copy of every file of the plan document command.plan. Exit status 0 when
// every copy is clean, else 2. Throws PlanError for a plan that cannot be read or carried out.
int run_plan(const CommandLine& command, const redact::WorkerProgram& worker);

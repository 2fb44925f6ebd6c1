#pragma once
// The two halves of a run with a review between them: planning files into a plan document, and
// carrying out a plan document.
#include "command_line.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/worker_process.h"

// Plans every file of `job` into command.plan_out, as the run would redact them; writes no copy,
// and the plan only when every file was planned. A file that cannot be planned is said in its
// place and the others are planned all the same. Exit status 0; 2 when a file is missing; 1 when
// a file could not be planned. The sources that gave no file are said before.
int run_plan_out(const CommandLine& command, redact::JobRun job);

// Writes and checks the copy of every file of the plan document command.plan. Exit status 0 when
// every copy is clean, 2 when one is not or its source is missing, 1 when a file's plan could not
// be carried out (said in its place; the others are carried out). Throws PlanError for a plan
// document that cannot be read.
int run_plan(const CommandLine& command, const redact::WorkerProgram& worker);

#pragma once
// The command line of redact_pdf, read into the job options and the source paths.
#include <optional>
#include <string>
#include <vector>

#include "batch_options.h"
#include "redact_pdf/job_options.h"

struct CommandLine {
  redact::JobOptions options;
  std::vector<std::string> files;
  bool recursive = false;               // a named folder gives every PDF below it, not only in it
  int jobs = 1;                         // threads of the run, shared by files and their pages
  std::optional<int> time_limit;        // seconds one file may take; absent = the default
  std::optional<std::string> plan_out;  // plan the files into this document, write no copy
  std::optional<std::string> plan;      // carry out the plans of this document
  std::optional<std::string> report;    // write the run's audit report here
  // The pattern terms to load into options.patterns: a file and those given one by one.
  std::optional<std::string> patterns_file;
  std::vector<std::string> patterns;
  BatchOptions batch;  // the run as one task of a cluster job
};

// Returns the parsed command line, or nothing when the program is to end at once with
// *exit_status: after printing the help or the version (0), a usage error (2), or a refused
// --images or --ocr choice (1). With --plan, the files and their options come from the plan:
// naming files or options of the copy as well is a usage error.
std::optional<CommandLine> parse_command_line(int argc, char** argv, int* exit_status);

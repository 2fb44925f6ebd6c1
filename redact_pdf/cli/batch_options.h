#pragma once
// The options that let a run be one task of a job on a cluster: where copies go, the list and
// the share of it, results as they come, and resuming.
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/batch_share.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

struct BatchOptions {
  std::optional<std::string> output_dir;  // copies below this folder, not beside their sources
  std::optional<std::string> files_from;  // a list of sources, one a line; "-" = standard input
  std::string shard_text;                 // as typed; shard is read from it
  std::optional<redact::Shard> shard;     // only this share of the sources
  std::optional<std::string> jsonl;       // a JSON line per file as it finishes; "-" = stdout
  bool skip_done = false;                 // pass over the files the JSON lines say are done
  bool no_user_files = false;             // read nothing from the home folder (legacy stoplist)
  bool merge_reports = false;             // the files named are JSON lines to merge into --report
};

// Adds the options to app; call after the other options, which some of these exclude. Returns
// those that take a value.
std::vector<CLI::Option*> add_batch_options(CLI::App& app, BatchOptions& batch);

// Reads what the parser could not: the shard's text. Returns false after printing why not.
bool finish_batch_options(BatchOptions& batch);

/*
 * Declares the command-line options for runs over many files and ties them to the fields of a
 * BatchOptions. add_batch_options is called before parsing and also sets which options need or
 * exclude each other, so the parser itself refuses wrong combinations. finish_batch_options is
 * called after parsing, for what depends on the values given.
 */
#include "batch_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

// The options looked up by name, such as --report and --plan, must already have been added to app,
// as get_option throws for an unknown name. The parser writes into batch later, so batch has to
// outlive the parsing.
std::vector<CLI::Option*> add_batch_options(CLI::App& app, BatchOptions& batch) {
  CLI::Option* output_dir = app.add_option(
      "--output-dir", batch.output_dir,
      "DIR: write the copies under DIR, not beside their sources (a folder named keeps the "
      "paths below it, a file named its path without its root)");
  CLI::Option* files_from =
      app.add_option("--files-from", batch.files_from,
                     "FILE: also redact the paths in FILE, one a line (- = standard input)");
  CLI::Option* shard = app.add_option(
      "--shard", batch.shard_text,
      "I/N: take only the I-th of N shares of the sources (a hash of each path as named)");
  shard->check(CLI::Validator(
      [](std::string& value) -> std::string {
        // An empty text means the value is accepted; other text is the error shown. For example
        // 2/4 passes and 5/4 does not.
        if (redact::parse_shard(value)) return {};
        return "--shard must be I/N with 1 <= I <= N, not '" + value + "'";
      },
      "I/N"));
  CLI::Option* jsonl = app.add_option(
      "--jsonl", batch.jsonl,
      "FILE: append one JSON line per file as it finishes (its audit record); - = standard "
      "output, the report lines then going to the error stream");
  CLI::Option* skip_done = app.add_flag(
      "--skip-done", batch.skip_done,
      "pass over each file whose line in the --jsonl FILE says its copy was made clean from "
      "this source with these options and both are unchanged");
  CLI::Option* no_user_files = app.add_flag(
      "--no-user-files", batch.no_user_files,
      "read nothing from the home folder: without --terms-file no stoplist file is read");
  CLI::Option* merge = app.add_flag(
      "--merge-reports", batch.merge_reports,
      "merge the JSON lines files named into one audit report (--report FILE, else JSON on "
      "standard output); nothing is redacted");
  // When one of these is given twice, the last value counts instead of raising an error.
  for (CLI::Option* option : {output_dir, files_from, shard, jsonl})
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  skip_done->needs(jsonl);
  // A report of this run would miss the files it skipped; the merged lines hold them all.
  skip_done->excludes(app.get_option("--report"));
  for (const char* name : {"--plan", "--plan-out"}) {
    CLI::Option* plan = app.get_option(name);
    for (CLI::Option* option : {jsonl, skip_done, merge}) plan->excludes(option);
  }
  // These two are excluded for --plan alone; --plan-out may still be combined with them.
  app.get_option("--plan")->excludes(files_from)->excludes(shard);
  for (CLI::Option* option : {output_dir, files_from, shard, jsonl, skip_done, no_user_files})
    merge->excludes(option);
  // Merging redacts nothing: the options of a copy beside it would be silently ignored.
  for (const char* name :
       {"--strip", "--label", "--terms", "--terms-file", "--suffix", "--images", "--ocr",
        "--patterns-file", "--pattern", "--recursive", "--jobs", "--time-limit"})
    merge->excludes(app.get_option(name));
  // Returns the options that take a value; the flags are left out.
  return {output_dir, files_from, shard, jsonl};
}

bool finish_batch_options(BatchOptions& batch) {
  // The validator has already accepted this text during parsing. Without --shard the text is empty
  // and batch.shard stays as it was.
  if (!batch.shard_text.empty()) batch.shard = redact::parse_shard(batch.shard_text);
  // The parser's rules see only whether an option was given, not its value, so this combination is
  // checked here. The message is already printed when false is returned.
  if (batch.skip_done && batch.jsonl == "-") {
    std::cerr << "error: --skip-done reads the --jsonl file, which cannot be standard output\n";
    return false;
  }
  return true;
}

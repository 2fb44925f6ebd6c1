#pragma once
#include <string>
#include <vector>

#include "command_line.h"

// Refuses --report, --plan-out and --jsonl paths that would destroy a file: one the run reads
// (`inputs`; the stoplist and pattern list are added here), one of its `copies`, or an entry that
// is not a regular file. Throws OutputError before anything is written.
void check_run_outputs(const CommandLine& command, std::vector<std::string> inputs,
                       const std::vector<std::string>& copies);

#pragma once
#include <string>
#include <vector>

#include "command_line.h"

// Refuses --report and --plan-out paths that would destroy a file: one the run reads (`inputs`;
// the stoplist and pattern list are added here), a copy of `sources` under `suffix`, or an entry
// that is not a regular file. Throws OutputError before anything is written.
void check_run_outputs(const CommandLine& command, std::vector<std::string> inputs,
                       const std::vector<std::string>& sources, const std::string& suffix);

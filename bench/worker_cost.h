#pragma once
// What running each file in a worker process costs on a batch of small drawings.
#include <filesystem>

#include "redact_pdf/library.h"

namespace bench {

// Prints a table: the batch in this process, and through the worker with one and four jobs.
void worker_cost(const redact::Library& library, const std::filesystem::path& dir, int files,
                 int repeats);

}  // namespace bench

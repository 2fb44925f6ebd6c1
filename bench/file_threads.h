#pragma once
// One file on the threads of -j: the leak check (its reading of the copy's pages is what runs on
// the threads), and the whole batch redact_pdf runs, text only, on one thread and on four,
// against the file's floor.
#include <filesystem>
#include <vector>

#include "redact_pdf/library.h"

namespace bench {

// Prints a table for the inputs of at least four pages.
void file_threads(const redact::Library& library, const std::vector<std::filesystem::path>& inputs,
                  const std::filesystem::path& work, int repeats);

}  // namespace bench

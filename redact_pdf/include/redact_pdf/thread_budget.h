#pragma once
// A run's threads are one budget, spent on its files and on the pages of each file: while
// fewer files than threads are left, the files that start share the spare threads.
#include <cstddef>

namespace redact {

// The threads a file gets as it starts: an equal share of the budget among the files left,
// which are the starting one, those running and those still waiting; at least one.
int threads_for_file(int budget, std::size_t files_left);

}  // namespace redact

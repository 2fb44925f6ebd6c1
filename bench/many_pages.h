#pragma once
// The cost of a long file against its pages: sets of 1,000 to 10,000 small pages, redacted with
// one term on one thread, so that a step whose cost grows faster than the pages shows.
#include <filesystem>

#include "redact_pdf/library.h"

namespace bench {

void many_pages(const redact::Library& library, const std::filesystem::path& work, int repeats);

}  // namespace bench

#pragma once
// A set of drawings made of the pages of several files, as a multi-sheet issue would be.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace bench {

// Writes the first `pages` pages of the sources, taken in order, to path. Returns the count
// written, fewer when the sources hold fewer.
int write_page_set(fz_context* ctx, const std::vector<std::string>& sources, int pages,
                   const std::string& path);

}  // namespace bench

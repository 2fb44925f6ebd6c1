#pragma once
// The strip modes scored over the hand-made title block truth (title blocks covered, drawing
// lost), and what finding the title blocks costs against the engine's whole time per page.
#include <filesystem>
#include <string>

#include "redact_pdf/library.h"

namespace bench {

// corpus is the corpus's root (the truth names "drawings/NAME.pdf"); only files whose name
// contains `only` when it is not empty. Prints Markdown tables. block_alone: block mode's scores
// alone, without the other modes and the cost, for a quick look while changing the finder.
void title_blocks(const redact::Library& library, const std::filesystem::path& corpus,
                  const std::filesystem::path& work, const std::string& only, int repeats,
                  bool block_alone);

}  // namespace bench

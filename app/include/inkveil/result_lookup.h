#pragma once
// The record behind a selected row of the file table, and the folder to show for it.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "redact_pdf/result.h"

namespace inkveil {

// The first record whose src is files[row] exactly, with a dst that exists now.
// None without a row, for a row past the end of files, or when no record passes.
std::optional<redact::Result> find_result(const std::vector<std::string>& files,
                                          const std::vector<redact::Result>& results,
                                          std::optional<int> row);

// The record the row shows: the last whose src is files[row] exactly; none as find_result.
std::optional<redact::Result> row_record(const std::vector<std::string>& files,
                                         const std::vector<redact::Result>& results,
                                         std::optional<int> row);

// After a stop (`not_done` not empty), the listed files a run may do alone: those the stop left
// undone and those added since, which have no record yet. Empty when nothing was stopped.
std::vector<std::string> files_left_undone(const std::vector<std::string>& files,
                                           const std::set<std::string>& not_done,
                                           const std::vector<redact::Result>& results);

// "<file name> could not be processed: <reason>" for an error record, in the current language.
std::string not_processed_text(const redact::Result& record);

// The path without its last component; empty for a bare file name.
std::string directory_part(const std::string& path);

// The copy's folder for a found record, else the folder of the first listed file, else "".
std::string folder_to_open(const std::optional<redact::Result>& found,
                           const std::vector<std::string>& files);

}  // namespace inkveil

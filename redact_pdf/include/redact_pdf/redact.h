#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/library.h"
#include "redact_pdf/progress.h"
#include "redact_pdf/result.h"

namespace redact {

// The output path: the source without its extension, the suffix, ".pdf".
std::string output_path(const std::string& src, const std::string& suffix);
// The copy's path for these options: options.output where given, else output_path.
std::string copy_path(const std::string& src, const JobOptions& options);

// Why a suffix cannot make copies beside their sources (it holds "/", "\\" or ".."), worded
// with what to change; nothing for a suffix that only lengthens the file name.
std::optional<std::string> suffix_refusal(std::string_view suffix);

// Writes the masked copy of src (at copy_path), reads it back and checks it for every term.
// Throws on failure; the source is never written. progress, when given, hears of each page.
Result redact_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& terms, Context& context,
                   const ProgressReport& progress = {});

}  // namespace redact

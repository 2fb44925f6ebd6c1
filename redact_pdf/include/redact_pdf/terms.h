#pragma once
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"

namespace redact {

// The legacy stoplist path, worked out from APPDATA at each call.
std::string legacy_stoplist_path();

// Reads the term list from options.terms_file (or the legacy stoplist) and options.terms.
// Throws TermsFileError when an existing stoplist cannot be opened, read or decoded.
std::vector<std::string> load_terms(const JobOptions& options);

// Parses stoplist text (already UTF-8-valid, BOM dropped) into its terms, in file order.
std::vector<std::string> parse_stoplist(std::string_view text);

}  // namespace redact

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact_pdf/job_options.h"

namespace redact {

// The legacy stoplist path, worked out from APPDATA at each call.
std::string legacy_stoplist_path();

// Reads the term list from options.terms_file (or the legacy stoplist) and options.terms.
// Throws TermsFileError when an existing stoplist cannot be opened, read or decoded, and when
// options.terms_file names a file that is not there (the legacy stoplist may be absent).
std::vector<std::string> load_terms(const JobOptions& options);

// A stoplist file's text, checked as UTF-8 and without a leading byte-order mark; nothing when
// path is empty or names no entry. Throws TermsFileError when it cannot be opened, read or decoded.
std::optional<std::string> read_stoplist_file(const std::string& path);

// Parses stoplist text (already UTF-8-valid, BOM dropped) into its terms, in file order.
std::vector<std::string> parse_stoplist(std::string_view text);

// The same with the number of each term's line, counted from 1.
struct StoplistLine {
  std::string text;
  std::size_t line;
};
std::vector<StoplistLine> stoplist_lines(std::string_view text);

}  // namespace redact

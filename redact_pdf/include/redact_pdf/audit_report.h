#pragma once
// The audit report of a run: for each file, its source and copy with their digests, the strip
// and hits of each page, the images and other texts removed, and the verdict with its reasons.
// It holds no text that was removed, other than the terms themselves.
#include <string>
#include <vector>

#include "redact_pdf/result.h"

namespace redact {

// "clean", "leaking" (the copy still holds a term) or "error" (no copy was made).
std::string verdict(const Result& result);

std::string audit_report_json(const std::vector<Result>& results);
// One row a file, the pages' counts summed; the per-page detail is the JSON's. It starts with a
// UTF-8 byte-order mark, which spreadsheet programs need to read it as UTF-8.
std::string audit_report_csv(const std::vector<Result>& results);

// Writes the report whole (a temporary file renamed over path): CSV when path ends in ".csv"
// (in any case), else JSON. Throws OutputError.
void save_audit_report(const std::string& path, const std::vector<Result>& results);

}  // namespace redact

#pragma once
// The audit report built from its per-file records, for reports whose records were written
// one by one (the JSON lines of a run) as well as for a run's results.
#include <string>
#include <vector>

#include "json_bytes.h"
#include "redact_pdf/result.h"

namespace redact {

// The report's record of one file, its digests taken now.
json_bytes::Json audit_record(const Result& result);
json_bytes::Json audit_records(const std::vector<Result>& results);

// The whole report of these records: CSV when path ends in ".csv" (in any case), else JSON.
// Throws json_bytes::Json::exception when a record is not one audit_record makes.
std::string audit_report_text(const std::string& path, const json_bytes::Json& records);

}  // namespace redact

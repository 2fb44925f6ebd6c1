#pragma once
#include <string>
#include <utility>
#include <vector>

namespace redact {

// The outcome of one file.
struct Result {
  std::string src;  // the source path exactly as passed
  std::string dst;  // the output path; empty in an error record
  std::string strip;
  std::vector<std::pair<std::string, int>> hits;  // in order of each term's first hit
  std::vector<std::string> leaked;                // sorted by code point
  bool ok = false;
  // What the user must know of the copy besides its verdict ("page 2: ..."), in page order.
  std::vector<std::string> notices;

  bool operator==(const Result&) const = default;
};

}  // namespace redact

namespace redact {

// The record of a file whose redaction failed: no output, strip "-", no hits, one leaked entry
// "ERROR: " and the message, not ok.
Result error_record(const std::string& src, const std::string& message);

// True for a record made by error_record: the file was not processed, nothing leaked.
bool is_error_record(const Result& record);

// The message of an error record; empty for any other record.
std::string error_reason(const Result& record);

}  // namespace redact

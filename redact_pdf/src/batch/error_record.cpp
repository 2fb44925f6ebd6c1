/*
 * Lets a failed file travel as an ordinary Result: a set error marks it, even with an empty text.
 */
#include "redact_pdf/result.h"

namespace redact {

Result error_record(const std::string& src, const std::string& message) {
  Result record;
  record.src = src;
  record.strip = "-";
  record.ok = false;
  record.error = message;
  return record;
}

bool is_error_record(const Result& record) { return record.error.has_value(); }

std::string error_reason(const Result& record) { return record.error.value_or(std::string()); }

// An error hides whatever the record lists as leaked.
std::vector<std::string> leaked_or_error(const Result& record) {
  if (record.error) return {"ERROR: " + *record.error};
  return record.leaked;
}

}  // namespace redact

/*
 * Packs a failure into an ordinary Result and recognises it again: a failed record with no
 * destination and exactly one leaked entry beginning with the mark is an error, and the text after
 * the mark is its reason.
 */
#include <string_view>

#include "redact_pdf/result.h"

namespace redact {

namespace {
// What an error record's one leaked entry begins with.
constexpr std::string_view kErrorMark = "ERROR: ";
}  // namespace

Result error_record(const std::string& src, const std::string& message) {
  Result record;
  record.src = src;
  record.strip = "-";
  record.leaked = {"ERROR: " + message};
  record.ok = false;
  return record;
}

bool is_error_record(const Result& record) {
  return !record.ok && record.dst.empty() && record.leaked.size() == 1 &&
         record.leaked.front().starts_with(kErrorMark);
}

std::string error_reason(const Result& record) {
  return is_error_record(record) ? record.leaked.front().substr(kErrorMark.size()) : std::string();
}

}  // namespace redact

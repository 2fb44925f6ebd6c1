#include "redact_pdf/result.h"

namespace redact {

Result error_record(const std::string& src, const std::string& message) {
  Result record;
  record.src = src;
  record.strip = "-";
  record.leaked = {"ERROR: " + message};
  record.ok = false;
  return record;
}

}  // namespace redact

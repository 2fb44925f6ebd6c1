#pragma once
#include <functional>
#include <optional>

#include "redact_pdf/jobs.h"
#include "redact_pdf/result.h"

// Prints a file's two report lines, and its notices on the error stream; true when it is clean.
bool report_result(const redact::Result& result);

// The exit status a run builds up: 0 when every file was found and came out clean, 2 when one
// was missing or not clean, 1 when one could not be processed at all.
class RunStatus {
 public:
  void spoil() { good_ = false; }
  void unprocessed() { unprocessed_ = true; }
  int exit_status() const { return unprocessed_ ? 1 : good_ ? 0 : 2; }

 private:
  bool good_ = true, unprocessed_ = false;
};

// Prints the lines of a file the run reported and counts it in `status`: its failure, its source
// gone since it was named, or what `said` prints of its record (true when clean). Returns the
// record to keep: the error record of a failure, the record said, nothing for a source gone.
std::optional<redact::Result> report_file(const redact::JobEvent& event,
                                          const std::function<bool(const redact::Result&)>& said,
                                          RunStatus& status);

#pragma once
// How far the redaction of one file has come, for a window that shows more than whole files.
#include <functional>

namespace redact {

// done of total steps (each page planned, each page of the copy checked); total stays the same
// through one file. May be called on any of the file's threads, never two at once.
using ProgressReport = std::function<void(int done, int total)>;

}  // namespace redact

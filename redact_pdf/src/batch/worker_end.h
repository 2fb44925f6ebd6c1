#pragma once
// How a worker that ended without its reply is worded in the error record of its file.
#include <string>

#include "platform/processes.h"
#include "redact_pdf/worker_process.h"

namespace redact {

// "the PDF library crashed on this file (signal 11)", or made no progress for the time limit.
std::string abnormal_end_message(const platform::ChildEnd& end, const WorkerProgram& worker);

}  // namespace redact

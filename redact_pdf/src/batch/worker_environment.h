#pragma once
// What the batch sets in the environment of each worker it starts.
#include <vector>

#include "platform/paths.h"
#include "platform/processes.h"
#include "redact_pdf/worker_process.h"

namespace redact {

// The text reader's thread limit, given to the worker from its start so that it need not start
// itself again to have it; a limit this process was given is the worker's too, as it inherits.
inline std::vector<platform::ChildVariable> worker_environment() {
  if (platform::environment_variable(READER_THREAD_LIMIT_VARIABLE)) return {};
  return {{READER_THREAD_LIMIT_VARIABLE, READER_THREAD_LIMIT}};
}

}  // namespace redact

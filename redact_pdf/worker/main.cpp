// redact_pdf_worker: redacts the one file of the job on its standard input and writes the result
// on its standard output. Batches start one for each file, so that a crash ends this process only.
#include <cstdlib>
#include <iostream>

#include "platform/processes.h"
#include "redact_pdf/worker_process.h"

int main(int, char** argv) {
  // The text reader's threading library takes its thread limit from the environment as it
  // loads: the batch shares out its threads itself, so the reader must use only the one it is
  // given.
  redact::platform::restart_with_variable("OMP_THREAD_LIMIT", "1", argv);
  redact::platform::prepare_child_process();
  std::ios::sync_with_stdio(false);
  return redact::serve_worker_job(std::cin, std::cout);
}

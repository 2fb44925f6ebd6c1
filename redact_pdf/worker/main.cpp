// redact_pdf_worker: redacts the one file of the job on its standard input and writes the result
// on its standard output. Batches start one for each file, so that a crash ends this process only.
#include <cstdlib>
#include <iostream>

#include "platform/processes.h"
#include "redact_pdf/worker_process.h"

int main(int, char** argv) {
  // The batch starts the worker with the reader's thread limit; started without it (by hand),
  // the worker starts again with it, since the library has read the environment by now.
  redact::platform::restart_with_variable(redact::READER_THREAD_LIMIT_VARIABLE,
                                          redact::READER_THREAD_LIMIT, argv);
  redact::platform::prepare_child_process();
  std::ios::sync_with_stdio(false);
  return redact::serve_worker_job(std::cin, std::cout);
}

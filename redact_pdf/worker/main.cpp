// redact_pdf_worker: redacts the one file of the job on its standard input and writes the result
// on its standard output. Batches start one for each file, so that a crash ends this process only.
#include <cstdlib>
#include <iostream>

#include "redact_pdf/worker_process.h"

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int, char** argv) {
#ifndef _WIN32
  // The text reader's threading library takes its thread limit from the environment as it
  // loads: the batch shares out its threads itself, so the reader must use only the one it is
  // given. A failed exec simply goes on with the reader's own threads.
  if (!std::getenv("OMP_THREAD_LIMIT") && setenv("OMP_THREAD_LIMIT", "1", 1) == 0)
    execv("/proc/self/exe", argv);
#else
  (void)argv;
#endif
  std::ios::sync_with_stdio(false);
  return redact::serve_worker_job(std::cin, std::cout);
}

// redact_pdf_worker: redacts the one file of the job on its standard input and writes the result
// on its standard output. Batches start one for each file, so that a crash ends this process only.
#include <iostream>

#include "redact_pdf/worker_process.h"

int main() {
  std::ios::sync_with_stdio(false);
  return redact::serve_worker_job(std::cin, std::cout);
}

/*
 * Splits a thread budget over the files left: 8 threads for 3 files gives 2.
 */
#include "redact_pdf/thread_budget.h"

#include <algorithm>

namespace redact {

int threads_for_file(int budget, std::size_t files_left) {
  if (budget <= 1 || files_left >= static_cast<std::size_t>(budget)) return 1;
  return budget / static_cast<int>(std::max<std::size_t>(files_left, 1));
}

}  // namespace redact

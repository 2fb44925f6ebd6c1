#include "reading_schedule.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace bench {

double reading_makespan(const std::vector<std::pair<double, double>>& images, int threads) {
  // When each page thread is free for its next page, and each reader for its next image.
  std::priority_queue<double, std::vector<double>, std::greater<>> page_threads, readers;
  for (int i = 0; i < threads; ++i) page_threads.push(0), readers.push(0);
  double last = 0;
  for (const auto& [upright, turned] : images) {
    const double queued = page_threads.top();
    page_threads.pop();
    double page_done = queued;
    for (const double seconds : {upright, turned}) {
      const double start = std::max(queued, readers.top());
      readers.pop();
      readers.push(start + seconds);
      page_done = std::max(page_done, start + seconds);
    }
    page_threads.push(page_done);
    last = std::max(last, page_done);
  }
  return last;
}

}  // namespace bench

#include "batch_progress.h"

#include <algorithm>

namespace inkveil {

void BatchProgress::files(int finished, int count) {
  finished_ = finished;
  count_ = count;
  under_way_.erase(under_way_.begin(), under_way_.lower_bound(finished));
}

void BatchProgress::steps(int index, int done, int total) {
  // A finished file counts whole already; a report of no steps says nothing.
  if (index < finished_ || total <= 0) return;
  under_way_[index] = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
}

double BatchProgress::fraction() const {
  double done = finished_;
  for (const auto& [index, part] : under_way_) done += part;
  return std::clamp(done / std::max(count_, 1), 0.0, 1.0);
}

}  // namespace inkveil

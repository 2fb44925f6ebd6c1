/*
 * Turns the state of a batch into one fraction for a progress bar, with each file weighted by its
 * size in bytes. batch_work measures the files, files and steps record how far the batch has come,
 * and fraction adds it up on demand. Files finish in list order: those below the finished count
 * are whole, later ones may each hold a part.
 */
#include "inkveil/batch_progress.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "inkveil/utf8_path.h"

namespace inkveil {

namespace {
// A file that is empty or cannot be measured still takes a step of the bar.
constexpr double kLeastWork = 4096;
}  // namespace

BatchProgress::BatchProgress(std::vector<double> work) : work_(std::move(work)) {
  for (double& w : work_) w = std::max(w, 1.0);
  if (!work_.empty())
    mean_work_ =
        std::accumulate(work_.begin(), work_.end(), 0.0) / static_cast<double>(work_.size());
}

double BatchProgress::weight(int index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < work_.size())
    return work_[static_cast<std::size_t>(index)];
  // An index outside the work list gets the mean weight, so a count larger than the list still
  // adds up.
  return mean_work_;
}

void BatchProgress::files(int finished, int count) {
  finished_ = finished;
  count_ = count;
  // Drops the parts of files now finished; fraction would otherwise count them twice, once whole
  // and once in part.
  under_way_.erase(under_way_.begin(), under_way_.lower_bound(finished));
}

void BatchProgress::steps(int index, int done, int total) {
  // A finished file counts whole already; a report of no steps says nothing.
  if (index < finished_ || total <= 0) return;
  under_way_[index] = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
}

double BatchProgress::fraction() const {
  double whole = 0, done = 0;
  for (int i = 0; i < count_; ++i) whole += weight(i);
  for (int i = 0; i < std::min(finished_, count_); ++i) done += weight(i);
  for (const auto& [index, part] : under_way_) done += part * weight(index);
  if (whole <= 0) return finished_ > 0 ? 1.0 : 0.0;
  // With weights 4096 and 12288, the first finished and the second half done, this is (4096 +
  // 6144) / 16384 = 0.625.
  return std::clamp(done / whole, 0.0, 1.0);
}

std::vector<double> batch_work(const std::vector<std::string>& files) {
  std::vector<double> work;
  work.reserve(files.size());
  for (const std::string& file : files) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(utf8_path(file), ec);
    work.push_back(std::max(ec ? 0.0 : static_cast<double>(size), kLeastWork));
  }
  return work;
}

}  // namespace inkveil

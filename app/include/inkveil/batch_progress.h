#pragma once
// How far a batch has come, for its progress bar: the work of the files finished, and the part
// done of each file still under way, so that the bar moves while a long file's pages pass and a
// large file takes its share of the bar, not one file's.
#include <map>
#include <string>
#include <vector>

namespace inkveil {

class BatchProgress {
 public:
  // Every file weighs the same.
  BatchProgress() = default;
  // `work`: what each file of the batch weighs, in batch order; a file without one weighs as
  // the mean of the others.
  explicit BatchProgress(std::vector<double> work);

  // The files before `finished` are done, of `count`.
  void files(int finished, int count);
  // The file at `index` has done `done` of `total` steps.
  void steps(int index, int done, int total);
  // The work of the files finished and of the parts under way, of the whole batch's: 0 to 1.
  double fraction() const;

 private:
  double weight(int index) const;

  std::vector<double> work_;
  double mean_work_ = 1;
  int finished_ = 0;
  int count_ = 0;
  std::map<int, double> under_way_;
};

// The work of a batch's files for its progress bar: each file's size, since the pages a file
// holds are not known before it is opened, and opening it belongs to its worker process.
std::vector<double> batch_work(const std::vector<std::string>& files);

}  // namespace inkveil

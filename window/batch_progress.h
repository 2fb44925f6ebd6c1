#pragma once
// How far a batch has come, for its progress bar: whole files finished, and the part done of
// each file still under way, so that the bar moves while a long file's pages pass.
#include <map>

namespace inkveil {

class BatchProgress {
 public:
  // The files before `finished` are done, of `count` ("prog").
  void files(int finished, int count);
  // The file at `index` has done `done` of `total` steps ("step").
  void steps(int index, int done, int total);
  // (files finished + the parts of the files under way) / files, from 0 to 1.
  double fraction() const;

 private:
  int finished_ = 0;
  int count_ = 0;
  std::map<int, double> under_way_;
};

}  // namespace inkveil

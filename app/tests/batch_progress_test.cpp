// How far the progress bar of a batch stands.
#include "inkveil/batch_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "test_dir.h"

namespace inkveil {
namespace {

// Several files under way at once add their parts; a file counts whole once it is finished.
TEST(BatchProgress, AddsTheFilesUnderWay) {
  BatchProgress progress;
  EXPECT_EQ(progress.fraction(), 0.0);
  progress.files(0, 4);
  progress.steps(0, 1, 2);
  progress.steps(1, 1, 4);
  EXPECT_DOUBLE_EQ(progress.fraction(), (0.5 + 0.25) / 4);
  progress.files(1, 4);
  EXPECT_DOUBLE_EQ(progress.fraction(), (1 + 0.25) / 4);
  progress.steps(0, 1, 2);  // late news of a finished file
  progress.steps(2, 9, 0);  // a file of no steps
  EXPECT_DOUBLE_EQ(progress.fraction(), (1 + 0.25) / 4);
  progress.steps(1, 5, 4);
  progress.files(4, 4);
  EXPECT_EQ(progress.fraction(), 1.0);
}

// A large file takes its share of the bar, not one file's: the bar moves by the work across the
// batch.
TEST(BatchProgress, WeighsEachFileByItsWork) {
  BatchProgress progress({1000, 3000});
  progress.files(0, 2);
  progress.steps(0, 1, 2);
  EXPECT_DOUBLE_EQ(progress.fraction(), 0.125);
  progress.files(1, 2);
  EXPECT_DOUBLE_EQ(progress.fraction(), 0.25);
  progress.steps(1, 1, 2);
  EXPECT_DOUBLE_EQ(progress.fraction(), 0.625);
  progress.files(2, 2);
  EXPECT_EQ(progress.fraction(), 1.0);

  fixture::TempDir dir;
  fixture::write_file(dir.file("big.bin"), std::string(100000, 'x'));
  fixture::write_file(dir.file("small.pdf"), "%PDF-1.4\n");
  const auto work =
      batch_work({dir.file("big.bin"), dir.file("missing.pdf"), dir.file("small.pdf")});
  ASSERT_EQ(work.size(), std::size_t{3});
  EXPECT_EQ(work[0], 100000.0);
  EXPECT_GT(work[1], 0);  // a file that cannot be measured still moves the bar
  EXPECT_GE(work[2], work[1]);
}

}  // namespace
}  // namespace inkveil

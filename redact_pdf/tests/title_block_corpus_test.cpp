// Block mode over the hand-made truth of where the corpus's title blocks are: one line a page
// (its strip, how black its title block and identity boxes came out, the drawing's ink the
// strip took), then the totals the rule is judged by.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "corpus_drawings.h"
#include "redact_pdf/library.h"
#include "second_reader.h"
#include "strip_mode_run.h"
#include "test_dir.h"
#include "title_block_truth.h"

namespace {

namespace fs = std::filesystem;

#ifdef INKVEIL_SANITIZED
// Ten times slower under the sanitizers: the small files only (vector sheets and scans, several
// pages on the file's threads), and no floors, which hold for the whole truth.
constexpr bool kWholeTruth = false;
#else
constexpr bool kWholeTruth = true;
#endif
constexpr std::uintmax_t kSanitizedFileBytes = 400'000;

std::vector<fixture::PageTruth> pages_to_score() {
  std::vector<fixture::PageTruth> truth =
      fixture::read_title_block_truth(fixture::title_block_truth_path());
  if (kWholeTruth) return truth;
  std::erase_if(truth, [](const fixture::PageTruth& page) {
    return fs::file_size(fs::path(INKVEIL_CORPUS_DIR) / page.file) > kSanitizedFileBytes;
  });
  return truth;
}

TEST(TitleBlockCorpus, BlockModeScoredAgainstTheTruth) {
  if (!fs::is_directory(corpus::drawings_folder())) GTEST_SKIP() << "no corpus";
  const std::vector<fixture::PageTruth> truth = pages_to_score();
  fixture::TempDir dir;
  redact::Library library;
  redact::Context context(library);
  const fixture::StripModeRun run = fixture::run_strip_mode(
      context, truth, INKVEIL_CORPUS_DIR, dir.file("block"), "block", /*threads=*/4);

  for (const fixture::ScoredPage& page : run.pages) {
    std::cout << fixture::page_line(page) << '\n';
    EXPECT_FALSE(page.description.empty()) << page.truth.file << " p" << page.truth.page;
  }
  std::cout << "block: " << fixture::totals_line(run.totals) << std::endl;
  EXPECT_EQ(run.pages.size(), truth.size());
  // Where the rule stands today (bench/RESULTS.md, "Title blocks"): a change that covers fewer
  // title blocks, or takes more of the drawings, fails here and is seen in review.
  if (kWholeTruth) {
    EXPECT_GE(run.totals.title_block_covered, 53);
    EXPECT_LE(run.totals.losing_ink, 6);
    EXPECT_GE(run.totals.identity_covered, 11);
  }

  for (const std::string& copy : run.copies) {
    std::string report;
    EXPECT_TRUE(fixture::qpdf_check(copy, &report)) << copy << ": " << report;
  }
}

}  // namespace

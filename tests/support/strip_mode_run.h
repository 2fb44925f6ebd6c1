#pragma once
// A strip mode run over the title block truth: each file redacted as a copy, each page of the
// truth scored against it.
#include <string>
#include <vector>

#include "redact_pdf/library.h"
#include "strip_scoring.h"
#include "title_block_truth.h"

namespace fixture {

struct ScoredPage {
  PageTruth truth;
  std::string description;  // the page's strip as the engine described it
  PageScore score;
};

struct StripModeRun {
  std::vector<ScoredPage> pages;
  ScoreTotals totals;
  std::vector<std::string> copies;  // one a file
};

// Renders are scaled so that their longer side has this many pixels, whatever the sheet.
constexpr int kScoringLongSide = 1500;

// Copies each file of the truth from the corpus folder into work_dir and redacts it with the
// strip mode: covered pixels of images blanked, no OCR, no terms, no label (its white letters
// would count against the strip's black). Throws what the engine throws, and when a file's
// description does not give one strip a page.
StripModeRun run_strip_mode(redact::Context& context, const std::vector<PageTruth>& truth,
                            const std::string& corpus_dir, const std::string& work_dir,
                            const std::string& strip, int threads);

// "drawings/x.pdf p1 | block auto 0.885 y0.02 | title block 99.1% | identity 100.0% 97.2% |
// ink lost 0.12%"
std::string page_line(const ScoredPage& page);
// "title block >= 98% black: 40 of 56 pages; identity boxes >= 98% black: 10 of 30;
// losing > 1% ink: 5 of 63 pages"
std::string totals_line(const ScoreTotals& totals);

std::string percent(double share);  // "98.1%", "-" below 0

}  // namespace fixture

/*
 * Redacts a copy of each corpus file with one strip mode and measures how well the strip blackened
 * the known title blocks and identity boxes, and how much other ink it took. run_strip_mode groups
 * the truth by file so that a file is redacted once however many of its pages are scored. Each
 * page is then rendered from source and redacted copy, scored, and added to the totals. The
 * remaining functions turn shares, pages and totals into report text.
 */
#include "strip_mode_run.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "redact_pdf/redact.h"

namespace fixture {

namespace fs = std::filesystem;

namespace {

redact::JobOptions scoring_options(const std::string& strip, int threads) {
  redact::JobOptions o;
  o.strip = strip;
  o.images = redact::ImageHandling::Pixels;
  o.ocr = false;
  o.label = "";
  o.threads = threads;
  return o;
}

}  // namespace

StripModeRun run_strip_mode(redact::Context& context, const std::vector<PageTruth>& truth,
                            const std::string& corpus_dir, const std::string& work_dir,
                            const std::string& strip, int threads) {
  // Holds pointers into truth, which must stay unchanged during the run. The map is sorted, so
  // files are taken in name order, while a file's pages keep their order in the truth.
  std::map<std::string, std::vector<const PageTruth*>> by_file;
  for (const PageTruth& t : truth) by_file[t.file].push_back(&t);
  fs::create_directories(work_dir);
  StripModeRun run;
  for (const auto& [file, pages] : by_file) {
    const fs::path local = fs::path(work_dir) / fs::path(file).filename();
    fs::copy_file(fs::path(corpus_dir) / file, local, fs::copy_options::overwrite_existing);
    // The copy takes over the corpus file's permissions, and a read-only one could not be
    // overwritten by the next run.
    fs::permissions(local, fs::perms::owner_write, fs::perm_options::add);
    const redact::Result r =
        redact::redact_file(local.string(), scoring_options(strip, threads), {}, context);
    run.copies.push_back(r.dst);
    const std::vector<std::string> descriptions = page_strip_descriptions(r.strip);
    for (const PageTruth* t : pages) {
      // Pages count from 1 and descriptions from 0. An engine that reports "none" gives an empty
      // list, so any page of that file throws here.
      if (t->page < 1 || size_t(t->page) > descriptions.size())
        throw std::runtime_error(file + ": no strip described for page " + std::to_string(t->page) +
                                 " in \"" + r.strip + "\"");
      ScoredPage scored{*t, descriptions[size_t(t->page) - 1], {}};
      // Both renders use the same long side, since score_page refuses images of different sizes.
      const GreyRaster source = pdftoppm_grey_scaled(local.string(), t->page, kScoringLongSide);
      const GreyRaster copy = pdftoppm_grey_scaled(r.dst, t->page, kScoringLongSide);
      scored.score = score_page(source, copy, t->title_block, t->identity_boxes,
                                covered_boxes(scored.description));
      run.totals.add(scored.score);
      run.pages.push_back(std::move(scored));
    }
  }
  return run;
}

std::string percent(double share) {
  // A negative share marks a region with nothing to measure; 0.991 prints as "99.1%".
  if (share < 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", share * 100);
  return buf;
}

std::string page_line(const ScoredPage& page) {
  std::string identity;
  for (double b : page.score.identity_black) identity += " " + percent(b);
  return page.truth.file + " p" + std::to_string(page.truth.page) + " | " + page.description +
         " | title block " + percent(page.score.title_block_black) + " | identity" +
         (identity.empty() ? " -" : identity) + " | ink lost " + percent(page.score.ink_lost);
}

// The limits are printed from the constants that ScoreTotals::add compares with, so the text
// follows them when they change.
std::string totals_line(const ScoreTotals& t) {
  return "title block >= " + percent(kCoveredShare) +
         " black: " + std::to_string(t.title_block_covered) + " of " +
         std::to_string(t.with_title_block) +
         " pages; identity boxes >= " + percent(kCoveredShare) +
         " black: " + std::to_string(t.identity_covered) + " of " +
         std::to_string(t.identity_boxes) + "; losing > " + percent(kInkLossLimit) +
         " ink: " + std::to_string(t.losing_ink) + " of " + std::to_string(t.pages) + " pages";
}

}  // namespace fixture

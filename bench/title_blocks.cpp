/*
 * Runs the redaction over hand-marked pages once per strip mode, prints how much title block each
 * mode blacks out and how much drawing ink it loses, then times title block detection against a
 * whole redaction. The entry point, at the end, loads and filters the truth and collects one run
 * per mode in the order of the mode list. The score tables pair modes and runs by index, so the
 * two lists must stay parallel. One engine context serves the scoring and the timing. A block-only
 * call stops after the scores.
 */
#include "title_blocks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <vector>

#include "bench_terms.h"
#include "measure.h"
#include "page_geometry.h"
#include "page_set.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "strip_mode_run.h"
#include "title_block.h"
#include "title_block_truth.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The last entry also decides whose strip the page table describes, so a mode added after "block"
// would change that column.
const std::vector<std::string> kModes = {"auto", "0.86", "0.80", "block"};

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Expects at least one run, runs[i] made with modes[i], and the same pages in the same order in
// every run: the page table takes its rows from the first run and indexes the others with them.
void print_scores(const std::vector<std::string>& modes,
                  const std::vector<fixture::StripModeRun>& runs) {
  std::cout << "\n| strip mode | title block >= 98% black | identity boxes >= 98% black | "
               "pages losing > 1% of the drawing's ink |\n|---|---:|---:|---:|\n";
  for (size_t m = 0; m < runs.size(); ++m) {
    const fixture::ScoreTotals& t = runs[m].totals;
    std::cout << "| " << modes[m] << " | " << t.title_block_covered << " of " << t.with_title_block
              << " | " << t.identity_covered << " of " << t.identity_boxes << " | " << t.losing_ink
              << " of " << t.pages << " |\n";
  }
  // Gives "auto / 0.86 / 0.80 / block", the order in which the cells below join their percentages.
  std::string names;
  for (const std::string& mode : modes) names += (names.empty() ? "" : " / ") + mode;
  std::cout << "\n| page | title block black: " << names << " | ink lost: " << names << " | "
            << modes.back() << "'s strip |\n|---|---:|---:|---|\n";
  for (size_t p = 0; p < runs.front().pages.size(); ++p) {
    std::string black, lost;
    for (const fixture::StripModeRun& run : runs) {
      const fixture::PageScore& s = run.pages[p].score;
      black += (black.empty() ? "" : " / ") + fixture::percent(s.title_block_black);
      lost += (lost.empty() ? "" : " / ") + fixture::percent(s.ink_lost);
    }
    const fixture::PageTruth& t = runs.front().pages[p].truth;
    std::cout << "| " << fs::path(t.file).stem().string() << " p" << t.page << " | " << black
              << " | " << lost << " | " << runs.back().pages[p].description << " |\n";
  }
  std::cout.flush();
}

// Seconds find_title_blocks takes over all pages of the file; loading the pages is not counted.
double detection_seconds(fz_context* ctx, const std::string& pdf, int* pages) {
  using redact::mupdf::guarded;
  redact::mupdf::Document doc(ctx,
                              guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  *pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
  double seconds = 0;
  for (int i = 0; i < *pages; ++i) {
    redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
    const redact::PageGeometry g = redact::page_geometry(ctx, page.get());
    // The geometry is worked out before the clock starts, so the sum holds the search alone.
    const auto started = std::chrono::steady_clock::now();
    const redact::SheetIdentity found = redact::find_title_blocks(ctx, page.get(), g);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    (void)found;
  }
  return seconds;
}

// The last row divides the summed times and does not average the shares, so slow pages weigh more:
// 10 of 1,000 ms and 10 of 4,000 ms show 1.00% and 0.25%, and together 20 of 5,000 ms, 0.40%.
void print_detection_cost(redact::Context& context, const std::vector<std::string>& files,
                          const fs::path& corpus, const fs::path& work, int repeats) {
  std::cout << "\n| input (page 1) | find_title_blocks | engine (block, OCR, images as pixels, "
               "1,000 terms) | share |\n|---|---:|---:|---:|\n";
  const fs::path dir = work / "cost";
  fs::create_directories(dir);
  double all_detection = 0, all_engine = 0;
  for (const std::string& file : files) {
    // The engine reads every page twice with OCR, seconds each: its first page stands for the
    // file, so that the section ends in minutes.
    const fs::path local = dir / fs::path(file).filename();
    // The engine puts its copy beside the source, so working on this one-page file keeps the
    // output out of the corpus. Only the file name is kept: a second file of the same name
    // replaces the first, which has been measured by then.
    write_page_set(context.get(), {(corpus / file).string()}, 1, local.string());
    int pages = 0;
    const double detection =
        best_seconds([&] { detection_seconds(context.get(), local.string(), &pages); }, repeats);
    redact::JobOptions options;
    options.strip = "block";
    options.images = redact::ImageHandling::Pixels;
    // Without terms the engine reads nothing drawn; 1,000 terms (a few of them the file's own
    // words) have it read the page as a user's stoplist would. One run is enough for a share.
    const std::vector<std::string> terms = choose_terms(context.get(), local.string()).thousand;
    // The terms are chosen before this call, so picking them is not part of the engine's time.
    const double engine =
        best_seconds([&] { redact::redact_file(local.string(), options, terms, context); }, 1);
    all_detection += detection;
    all_engine += engine;
    std::cout << "| " << fs::path(file).filename().string() << " | " << fixed(detection * 1000, 2)
              << " ms | " << fixed(engine * 1000, 0) << " ms | "
              << fixed(detection / engine * 100, 2) << "% |\n";
    std::cout.flush();
  }
  std::cout << "| all | " << fixed(all_detection * 1000, 1) << " ms | "
            << fixed(all_engine * 1000, 0) << " ms | " << fixed(all_detection / all_engine * 100, 2)
            << "% |\n";
}

}  // namespace

void title_blocks(const redact::Library& library, const fs::path& corpus, const fs::path& work,
                  const std::string& only, int repeats, bool block_alone) {
  std::vector<fixture::PageTruth> truth =
      fixture::read_title_block_truth(fixture::title_block_truth_path());
  if (!only.empty())
    std::erase_if(truth, [&](const auto& t) { return t.file.find(only) == std::string::npos; });
  // With no pages left there is nothing to score, and the cost table's last row would divide zero
  // by zero.
  if (truth.empty()) return;
  redact::Context context(library);
  const std::vector<std::string> modes = block_alone ? std::vector<std::string>{"block"} : kModes;
  std::vector<fixture::StripModeRun> runs;
  // The modes run one after the other, each with a folder of its own, so one mode's files do not
  // replace another's.
  for (const std::string& mode : modes)
    runs.push_back(fixture::run_strip_mode(context, truth, corpus.string(),
                                           (work / "title-blocks" / mode).string(), mode,
                                           /*threads=*/4));
  print_scores(modes, runs);
  if (block_alone) return;
  // The truth has an entry per page; the set keeps a file with several marked pages from being
  // timed more than once, and sorts the rows by name.
  std::set<std::string> files;
  for (const auto& t : truth) files.insert(t.file);
  print_detection_cost(context, {files.begin(), files.end()}, corpus, work / "title-blocks",
                       repeats);
}

}  // namespace bench

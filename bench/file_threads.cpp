/*
 * Compares one thread with four on a single file, for each input with enough pages. The floor is
 * timed first, then one untimed redaction makes the copy that the leak checks read, and last the
 * whole batch is timed. The leaked terms and the report text of the two thread counts are compared
 * as well, and a difference is marked in the row, so a speed-up that changes the outcome shows.
 */
#include "file_threads.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "batch_run.h"
#include "bench_terms.h"
#include "floor.h"
#include "leak_check.h"
#include "measure.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int kFewestPages = 4;
constexpr int kThreads = 4;

int pages_of(fz_context* ctx, const std::string& pdf) {
  using redact::mupdf::guarded;
  redact::mupdf::Document doc(ctx,
                              guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  return guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
}

// Used both ways round: 2.0 s on one thread over 0.5 s on four gives "4.00x", where more is
// better, while batch time over floor is better when small.
std::string ratio(double a, double b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2fx", a / b);
  return buf;
}

// The best wall time of the batch on the one file with -j jobs; its report in *report.
double batch_seconds(const std::string& src, const std::vector<std::string>& terms, int jobs,
                     int repeats, std::string* report) {
  // text_only_batch_seconds clears the report at each start, so after several repeats it holds the
  // lines of the last run alone.
  return best_seconds([&] { text_only_batch_seconds({src}, terms, jobs, report); }, repeats);
}

}  // namespace

void file_threads(const redact::Library& library, const std::vector<fs::path>& inputs,
                  const fs::path& work, int repeats) {
  redact::Context context(library);
  fz_context* ctx = context.get();
  fs::create_directories(work);
  std::cout
      << "\n| one file, " << kThreads << " threads, 20 terms | pages | floor | "
      << "leak check, 1 thread | 4 threads (speed-up) | run_jobs -j 1 | -j 4 | -j 4 / floor |\n"
      << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const fs::path& input : inputs) {
    const std::string src = input.string();
    try {
      const int pages = pages_of(ctx, src);
      if (pages < kFewestPages) continue;
      const std::vector<std::string> present = choose_terms(ctx, src).present;
      const std::string floor_copy = (work / "floor.pdf").string();
      const double floor = best_seconds([&] { run_floor(ctx, src, floor_copy); }, repeats);
      redact::JobOptions options;
      options.strip = "auto";
      options.ocr = false;
      // Outside any timing: its only use is to leave copy.dst for the leak checks, so it must come
      // before them.
      const redact::Result copy = redact::redact_file(src, options, present, context);
      double check[2] = {0, 0};
      std::vector<std::string> leaked[2];
      // Index 0 runs on one thread and index 1 on kThreads, which makes check[0] / check[1] the
      // speed-up.
      for (int i = 0; i < 2; ++i)
        check[i] = best_seconds(
            [&] { leaked[i] = redact::leak_check(ctx, copy.dst, present, {}, i ? kThreads : 1); },
            repeats);
      std::string one_report, many_report;
      const double one = batch_seconds(src, present, 1, repeats, &one_report);
      const double many = batch_seconds(src, present, kThreads, repeats, &many_report);
      std::cout << "| " << input.filename().string() << " | " << pages << " | "
                << seconds_text(floor) << " | " << seconds_text(check[0]) << " | "
                << seconds_text(check[1]) << " (" << ratio(check[0], check[1]) << ")"
                << (leaked[0] != leaked[1] ? " (check differs)" : "") << " | " << seconds_text(one)
                << " | " << seconds_text(many)
                << (many_report != one_report ? " (report differs)" : "") << " | "
                << ratio(many, floor) << " |\n";
      fs::remove(floor_copy);
      fs::remove(copy.dst);
    } catch (const std::exception& e) {
      // A failing input costs its own row only, and the loop goes on with the next one.
      std::cout << "| " << input.filename().string() << " | failed: " << e.what() << " |||||||\n";
    }
    std::cout.flush();
  }
}

}  // namespace bench

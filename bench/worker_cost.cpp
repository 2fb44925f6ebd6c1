/*
 * Times the redaction of one batch of generated drawings three ways: by direct calls in this
 * process, through worker processes one at a time, and through four at once. All three use the
 * same files, options and terms, so the direct calls are the baseline from which the cost of a
 * worker is worked out.
 */
#include "worker_cost.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "measure.h"
#include "pdf_builder.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/worker_process.h"
#include "test_dir.h"

namespace bench {

namespace {

// A small A3 sheet: a title block, a few hundred lines, some words with two terms.
std::string small_drawing(int n) {
  fixture::PdfBuilder pdf;
  fixture::Page& page = pdf.add_page(1191, 842);
  // The frame spans x 1050 to 1170, so "ACME Ltd" lies inside it and "Quarry Road" outside.
  page.content = fixture::rect_stroke(1050, 20, 120, 802) +
                 fixture::text(1060, 700, 10, "ACME Ltd") +
                 fixture::text(72, 760, 14, "Sheet " + std::to_string(n) + ", Quarry Road");
  // The remainders scatter the lines the same way on each sheet. A line starts at x 1019 at most
  // and ends by 1049, left of the frame, and reaches y 751 at most, under the sheet's text at 760.
  for (int i = 0; i < 300; ++i) {
    const double x = 40 + (i * 37) % 980, y = 40 + (i * 53) % 700;
    page.content += fixture::line(x, y, x + 30, y + 12, 0.5);
  }
  return pdf.bytes();
}

// For example, 1.5 seconds over 20 files gives "75.0 ms". files must not be zero.
std::string per_file_text(double seconds, int files) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms", 1000.0 * seconds / files);
  return buf;
}

}  // namespace

void worker_cost(const redact::Library& library, const std::filesystem::path& dir, int count,
                 int repeats) {
  std::filesystem::create_directories(dir);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    const std::string path = (dir / ("small-" + std::to_string(i + 1) + ".pdf")).string();
    fixture::write_file(path, small_drawing(i + 1));
    files.push_back(path);
  }
  const std::vector<std::string> terms = {"ACME Ltd", "Quarry Road"};
  redact::JobOptions options;
  options.strip = "auto";
  options.ocr = false;
  const redact::WorkerProgram worker = redact::find_worker_program();
  // Made before the clock starts and used by the direct calls alone, so the baseline leaves out
  // the engine's start-up.
  redact::Context context(library);

  const double here = best_seconds(
      [&] {
        for (const auto& src : files) redact::redact_file(src, options, terms, context);
      },
      repeats);
  // The list of jobs is built anew inside the timed part, so each repeat pays for it; the events
  // are dropped.
  const auto through_workers = [&](int jobs) {
    return best_seconds(
        [&] {
          redact::run_jobs(redact::files_run(files, options, terms, worker, jobs),
                           [](const redact::JobEvent&) {});
        },
        repeats);
  };
  const double one_job = through_workers(1);
  const double four_jobs = through_workers(4);

  // The worker cost is the one-job time less the baseline, per file: 1.0 s against 0.4 s for 20
  // files is 30.0 ms. Four jobs overlap, so that row shows no such difference.
  std::cout << "\n| " << count
            << " small drawings, 2 terms | wall time | per file | worker cost per file |\n"
            << "|---|---:|---:|---:|\n"
            << "| in this process, one after the other | " << seconds_text(here) << " | "
            << per_file_text(here, count) << " | - |\n"
            << "| a worker process per file, 1 job | " << seconds_text(one_job) << " | "
            << per_file_text(one_job, count) << " | " << per_file_text(one_job - here, count)
            << " |\n"
            << "| a worker process per file, 4 jobs | " << seconds_text(four_jobs) << " | "
            << per_file_text(four_jobs, count) << " | - |\n";
  std::cout.flush();
}

}  // namespace bench

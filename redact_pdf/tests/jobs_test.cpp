// One run over named sources: what its caller hears, and in which order, with several workers.
#include "redact_pdf/jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "pdf_builder.h"
#include "test_dir.h"

namespace {

using Kind = redact::JobEvent::Kind;

// One skipped or reported event, with its pointers reduced to flags so that it can be compared as
// a tuple once run_jobs has returned.
struct Heard {
  Kind kind;
  std::size_t index;
  bool failed = false;
  bool has_result = false;
  bool ok = false;
};

// Runs the same seven sources with one worker and then with three, records events through the
// callback, and compares the skipped and reported ones with a single expected list, so the worker
// count must not change their order.
TEST(Jobs, EventsKeepTheNamedOrderAndAFailureCostsItsFileOnly) {
  fixture::TempDir dir;
  fixture::PdfBuilder pdf;
  pdf.add_page().content = fixture::text(72, 700, 12, "ACME site plan");
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) pdf.save(dir.file(name));
  fixture::write_file(dir.file("damaged.pdf"), "this is not a PDF\n");
  redact::JobRun run;
  // The damaged file comes first, so the six entries after it show that its failure stops nothing.
  // An event's index is the position in this list.
  run.sources = {{dir.file("damaged.pdf"), redact::SourceKind::file, {}},
                 {dir.file("a.pdf"), redact::SourceKind::file, {}},
                 {dir.file("notes.txt"), redact::SourceKind::not_pdf, {}},
                 {dir.file("gone.pdf"), redact::SourceKind::file, {}},
                 {dir.file("b.pdf"), redact::SourceKind::file, {}},
                 {dir.file("b_CONFIDENTIAL.pdf"), redact::SourceKind::copy, {}},
                 {dir.file("c.pdf"), redact::SourceKind::file, {}}};
  run.options.strip = "none";
  run.terms = {"ACME"};
  run.worker = redact::find_worker_program();
  for (const int jobs : {1, 3}) {
    run.jobs = jobs;
    std::mutex mutex;             // progress and finished come on the run's threads
    std::vector<Heard> in_order;  // skipped and reported, on the caller's thread
    std::map<std::size_t, int> finished, stepped_after_finish;
    int events = 0, started_at = -1;
    redact::run_jobs(run, [&](const redact::JobEvent& e) {
      const std::lock_guard lock(mutex);
      // Taken before the counter goes up, so 0 means that started was the very first event; -1
      // would mean it never came.
      if (e.kind == Kind::started) started_at = events;
      ++events;
      if (e.kind == Kind::finished) ++finished[e.index];
      if (e.kind == Kind::progress && finished.contains(e.index)) ++stepped_after_finish[e.index];
      if (e.kind == Kind::skipped || e.kind == Kind::reported) {
        // A file is reported only once its worker is done.
        if (e.kind == Kind::reported) {
          // This holds for gone.pdf too: a source that yields neither result nor failure still has
          // exactly one finished event before its report.
          EXPECT_EQ(finished[e.index], 1) << e.index;
        }
        // The test of e.result before ok matters, because skipped events and the missing file
        // carry no result.
        in_order.push_back(
            {e.kind, e.index, e.failure != nullptr, e.result != nullptr, e.result && e.result->ok});
        if (e.failure) {
          EXPECT_EQ(e.failure->kind, "PdfError");
          // A failed assertion leaves only this callback, not the test, and keeps the lines below
          // from dereferencing a null result.
          ASSERT_NE(e.result, nullptr);
          EXPECT_TRUE(redact::is_error_record(*e.result));
          EXPECT_EQ(redact::error_reason(*e.result), e.failure->message);
        }
      }
    });
    EXPECT_EQ(started_at, 0) << jobs;
    EXPECT_TRUE(stepped_after_finish.empty()) << jobs;
    // Fields are kind, index, failed, has_result, ok. Index 0 has both a failure and a result, the
    // error record; index 3 has neither.
    const std::vector<std::tuple<Kind, std::size_t, bool, bool, bool>> want = {
        {Kind::reported, 0, true, true, false},  {Kind::reported, 1, false, true, true},
        {Kind::skipped, 2, false, false, false}, {Kind::reported, 3, false, false, false},
        {Kind::reported, 4, false, true, true},  {Kind::skipped, 5, false, false, false},
        {Kind::reported, 6, false, true, true}};
    // Must stop the test on a mismatch, since the loop indexes in_order by positions of want.
    ASSERT_EQ(in_order.size(), want.size()) << jobs;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const Heard& h = in_order[i];
      EXPECT_EQ(std::tuple(h.kind, h.index, h.failed, h.has_result, h.ok), want[i])
          << jobs << " jobs, event " << i;
    }
    for (const char* name : {"a", "b", "c"})
      EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + "_CONFIDENTIAL.pdf")))
          << name;
  }
}

}  // namespace

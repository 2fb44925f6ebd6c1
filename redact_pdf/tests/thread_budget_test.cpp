// -j is one budget of threads for the run: files that start while fewer files than threads are
// left get the spare ones for their pages, and the run never uses more than the budget.
#include "redact_pdf/thread_budget.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/worker_process.h"
#include "test_dir.h"

namespace {

TEST(ThreadBudget, AStartingFileGetsItsShareOfTheFilesLeft) {
  const struct {
    int budget;
    size_t files_left;
    int threads;
  } cases[] = {
      {1, 1, 1},   {1, 7, 1}, {4, 1, 4}, {4, 2, 2},  {4, 3, 1}, {4, 4, 1},
      {4, 9, 1},   {8, 2, 4}, {8, 3, 2}, {8, 5, 1},  {8, 8, 1}, {16, 5, 3},
      {16, 1, 16}, {2, 1, 2}, {0, 1, 1}, {-3, 1, 1}, {3, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(redact::threads_for_file(c.budget, c.files_left), c.threads)
        << c.budget << " threads, " << c.files_left << " files left";
}

// The thread count each job of a run carried, by file name, as the test worker logs it.
std::map<std::string, int> threads_of_run(int files, int jobs) {
  fixture::TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i) {
    paths.push_back(dir.file("f" + std::to_string(i) + ".pdf"));
    fixture::PdfBuilder b;
    for (int page = 0; page < 3; ++page)
      b.add_page().content = fixture::text(72, 700, 12, "ACME sheet " + std::to_string(page));
    b.save(paths.back());
  }
  const std::string log = dir.file("threads.log");
  setenv("INKVEIL_FAULTY_WORKER_THREADS_LOG", log.c_str(), 1);
  const redact::WorkerProgram worker{FAULTY_WORKER_EXE, std::chrono::seconds(300)};
  size_t reported = 0;
  redact::run_jobs(redact::files_run(paths, {}, {"ACME"}, worker, jobs),
                   [&](const redact::JobEvent& event) {
                     if (event.kind != redact::JobEvent::Kind::reported) return;
                     ++reported;
                     EXPECT_TRUE(event.result && event.result->ok);
                   });
  unsetenv("INKVEIL_FAULTY_WORKER_THREADS_LOG");
  EXPECT_EQ(reported, size_t(files));
  std::map<std::string, int> threads;
  std::ifstream in(log);
  std::string name;
  int count = 0;
  while (in >> name >> count) EXPECT_TRUE(threads.emplace(name, count).second) << name;
  return threads;
}

// Files start in order, so file k starts with at least the files from k on left, and at most
// as many more as other workers can still be running.
TEST(ThreadBudget, TheRunPassesEachFileItsShareInTheJob) {
  const struct {
    int files, jobs;
    std::vector<std::set<int>> allowed;  // for each file in order
  } cases[] = {
      {1, 4, {{4}}},
      {1, 1, {{1}}},
      {3, 1, {{1}, {1}, {1}}},
      {2, 8, {{4}, {4, 8}}},
      {6, 3, {{1}, {1}, {1}, {1}, {1}, {1, 3}}},
  };
  for (const auto& c : cases) {
    const std::map<std::string, int> threads = threads_of_run(c.files, c.jobs);
    ASSERT_EQ(threads.size(), size_t(c.files)) << c.files << " files, -j " << c.jobs;
    for (int i = 0; i < c.files; ++i) {
      const int got = threads.at("f" + std::to_string(i) + ".pdf");
      EXPECT_TRUE(c.allowed[size_t(i)].count(got))
          << c.files << " files, -j " << c.jobs << ": file " << i << " got " << got;
    }
  }
}

}  // namespace

// The batch starts each file's worker with the text reader's thread limit already in its
// environment, so that the worker need not start itself a second time to set it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/worker_process.h"
#include "test_dir.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(WorkerStart, EachWorkerStartsWithTheReadersThreadLimit) {
  if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
  const std::string worker = redact::find_worker_program().path;
  const struct {
    const char* name;
    std::string ours;  // the batch's own environment
    std::string worker_sees;
  } cases[] = {
      {"unset in the batch", "-u OMP_THREAD_LIMIT", "1"},
      {"chosen by the user", "OMP_THREAD_LIMIT=3", "3"},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    // Notes the variable as the worker starts, before any of its libraries load.
    const std::string starts = dir.file("starts"), wrapper = dir.file("worker.sh");
    fixture::write_file(wrapper, "#!/bin/sh\necho \"${OMP_THREAD_LIMIT-unset}\" >> " +
                                     fixture::shell_quote(starts) + "\nexec " +
                                     fixture::shell_quote(worker) + "\n");
    chmod(wrapper.c_str(), 0755);
    for (const char* name : {"a.pdf", "b.pdf"}) {
      fixture::PdfBuilder pdf;
      pdf.add_page(842, 595).content = fixture::text(72, 500, 12, "ACME sheet");
      pdf.save(dir.file(name));
    }
    int status = -1;
    fixture::run_command("cd " + fixture::shell_quote(dir.path().string()) + " && env " + c.ours +
                             " " + redact::WORKER_PROGRAM_VARIABLE + "=" +
                             fixture::shell_quote(wrapper) + " " +
                             fixture::shell_quote(REDACT_PDF_EXE) +
                             " --terms-file '' --terms ACME --ocr off a.pdf b.pdf 2>&1",
                         &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(lines_of(fixture::read_file(starts)), std::vector<std::string>(2, c.worker_sees))
        << c.name;
  }
}

}  // namespace

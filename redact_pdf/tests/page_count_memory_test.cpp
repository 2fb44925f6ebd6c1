// A 2,000-page drawing set: masked whole, and what the redaction of one page needs is not kept
// for the next. Measured as the peak resident size of a child process that runs the command
// line over 200 and over 2,000 pages of the same sheet.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

std::string sheets(int pages) {
  fixture::PdfBuilder b;
  for (int i = 0; i < pages; ++i) {
    auto& p = b.add_page(1191, 842);
    p.content = fixture::line(1100, 20, 1100, 822, 1.5) +
                fixture::text(100, 700, 14, "Sheet " + std::to_string(i + 1) + " for ACME Ltd") +
                fixture::text(1110, 300, 8, "Kegonsa Lane");
    for (int k = 0; k < 30; ++k) p.content += fixture::line(100 + k * 25, 100, 120 + k * 25, 600);
  }
  return b.bytes();
}

struct ChildRun {
  int status = -1;
  long peak_kib = 0;
};

// The command line over one file in a child process, with its peak resident size.
ChildRun redact_in_child(const std::string& pdf) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Freed memory held back by the address sanitizer would count as use.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execl(REDACT_PDF_EXE, REDACT_PDF_EXE, "--ocr", "off", "--strip", "auto", "--terms",
          "ACME Ltd;Kegonsa Lane",
          "--terms-file", "", pdf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.peak_kib = usage.ru_maxrss;
  return run;
}

TEST(PageCount, TwoThousandPagesAreMaskedWithoutMemoryGrowingWithThePages) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("set200.pdf"), sheets(200));
  fixture::write_file(dir.file("set2000.pdf"), sheets(2000));

  const ChildRun small = redact_in_child(dir.file("set200.pdf"));
  const ChildRun large = redact_in_child(dir.file("set2000.pdf"));
  ASSERT_EQ(small.status, 0);
  ASSERT_EQ(large.status, 0);
  RecordProperty("peak_kib_200_pages", std::to_string(small.peak_kib));
  RecordProperty("peak_kib_2000_pages", std::to_string(large.peak_kib));
  // The pages' new contents stay in memory until the one save, a few KiB a page here; what a
  // page needs while it is masked (its display list, its text) must not pile up. Both runs
  // share everything else, so the difference is what each of the 1,800 extra pages kept.
  const long per_page_kib = (large.peak_kib - small.peak_kib) / 1800;
  EXPECT_LT(per_page_kib, 64) << "200 pages: " << small.peak_kib
                              << " KiB, 2000 pages: " << large.peak_kib << " KiB";

  const std::string copy = dir.file("set2000_CONFIDENTIAL.pdf");
  EXPECT_TRUE(fixture::qpdf_check(copy));
  EXPECT_EQ(fixture::run_command("qpdf --show-npages " + fixture::shell_quote(copy)), "2000\n");
  const std::string text = fixture::pdftotext(copy);
  EXPECT_EQ(text.find("ACME"), std::string::npos);
  EXPECT_NE(text.find("Sheet 2000"), std::string::npos);
}

}  // namespace

// The check of a copy read on several threads says what it says on one: the same leaks, and
// the same failure for a page that cannot be read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/library.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

const std::vector<std::string> kTerms = {"ACME", "Site 7", "Northfield", "wing", "M8"};
constexpr int kThreadCounts[] = {2, 3, 4, 16};

// The words of each page; terms on some pages only, one split by a hyphen at a line end.
const std::vector<std::vector<std::string>> kPageWords = {
    {"plain sheet"},     {"drawn by ACME"}, {"nothing"},         {"at Site 7, bolt M8"},
    {"North-", "field"}, {"another plain"}, {"last plain sheet"}};

fixture::PdfBuilder pages_with_words() {
  fixture::PdfBuilder b;
  for (const auto& words : kPageWords) {
    fixture::Page& page = b.add_page(842, 595);
    for (size_t line = 0; line < words.size(); ++line)
      page.content += fixture::text(72, 500 - 14.0 * double(line), 12, words[line]);
  }
  return b;
}

struct Outcome {
  std::vector<std::string> leaked;
  std::optional<std::string> failure;
  bool operator==(const Outcome&) const = default;
};

Outcome check(const std::string& path, int threads) {
  redact::Library library;
  redact::Context context(library);
  Outcome o;
  try {
    o.leaked = redact::leak_check(context.get(), path, kTerms, {}, threads);
  } catch (const redact::Error& e) {
    o.failure = std::string(e.kind()) + ": " + e.what();
  }
  return o;
}

TEST(LeakCheckThreads, SameLeaksAndSameFailureAsOnOneThread) {
  fixture::PdfBuilder damaged = pages_with_words();
  // The third page sits under a node that counts one page more than it holds: loading it
  // fails, the pages around it load.
  damaged.pages_node =
      "<< /Type /Pages /Kids [{page:1} {obj:1} {page:4} {page:5} {page:6} {page:7}] /Count 7 "
      "/Resources << /Font << /F1 {font} >> >> >>";
  damaged.objects = {"<< /Type /Pages /Parent {pages} /Kids [{page:2}] /Count 2 >>"};
  const struct {
    const char* name;
    fixture::PdfBuilder pdf;
    std::vector<std::string> leaked;  // on one thread
  } cases[] = {
      {"terms on different pages", pages_with_words(), {"ACME", "M8", "Northfield", "Site 7"}},
      {"a page that cannot be loaded", damaged, {}},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    const std::string path = dir.file("copy.pdf");
    c.pdf.save(path);
    const Outcome serial = check(path, 1);
    EXPECT_EQ(serial.leaked, c.leaked) << c.name;
    EXPECT_EQ(serial.failure.has_value(), c.leaked.empty()) << c.name;
    for (const int threads : kThreadCounts)
      EXPECT_EQ(check(path, threads), serial) << c.name << ", " << threads << " threads";
  }
  // The fixture's words stand on the pages a second reader sees them on.
  fixture::TempDir dir;
  const std::string path = dir.file("copy.pdf");
  pages_with_words().save(path);
  EXPECT_NE(fixture::pdftotext(path, 2).find("ACME"), std::string::npos);
  EXPECT_NE(fixture::pdftotext(path, 4).find("Site 7"), std::string::npos);
  EXPECT_EQ(fixture::pdftotext(path, 3).find("ACME"), std::string::npos);
}

// The labels the engine writes are left out on the page they were written on, whichever
// thread reads it: a term that is the label's word does not leak from every copy.
TEST(LeakCheckThreads, RedactingOnSeveralThreadsGivesTheResultOfOne) {
  fixture::TempDir dir;
  const std::string src = dir.file("set.pdf");
  fixture::PdfBuilder b = pages_with_words();
  for (int i = 0; i < 3; ++i)
    b.add_page(842, 595).content = fixture::text(72, 500, 12, "Confidential note, ACME");
  b.save(src);
  const std::vector<std::string> terms = {"ACME", "Site 7", "Northfield", "Confidential"};
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions options;
  options.strip = "0.85";
  const redact::Result serial = redact::redact_file(src, options, terms, context);
  EXPECT_TRUE(serial.ok) << testing::PrintToString(serial.leaked);
  const std::string serial_text = fixture::pdftotext(serial.dst);
  EXPECT_EQ(serial_text.find("ACME"), std::string::npos);
  for (const int threads : kThreadCounts) {
    options.threads = threads;
    EXPECT_EQ(redact::redact_file(src, options, terms, context), serial) << threads;
    EXPECT_EQ(fixture::pdftotext(serial.dst), serial_text) << threads;
    EXPECT_TRUE(fixture::qpdf_check(serial.dst)) << threads;
  }
}

}  // namespace

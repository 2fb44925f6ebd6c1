// Inputs that once broke the fuzz target of the redaction (fuzz/regressions/pdf), replayed the
// way it runs them: a copy that reads back, or a refusal that leaves nothing; the source stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// Three parents up from this source: tests, then redact_pdf, then the directory that holds fuzz.
// It needs __FILE__ to be a path that still resolves when the test runs.
const fs::path kRegressions =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "regressions" / "pdf";

// The error_code overload turns a missing directory into an empty list instead of an exception.
// Directory order is unspecified, so the sort keeps the test order stable.
std::vector<std::string> regressions() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kRegressions, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, CopyReadsBackOrNothingIsLeft) {
  fixture::TempDir dir;
  const std::string src = dir.file("drawing.pdf");
  // The redaction works on a copy in a temporary directory, so its output never lands among the
  // stored inputs.
  fs::copy_file(kRegressions / GetParam(), src);
  const std::string before = fixture::read_file(src);
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions options;
  options.strip = "auto";
  const std::string dst = redact::output_path(src, options.suffix);
  try {
    const redact::Result r = redact::redact_file(
        src, options, {"Hello", "World", "ACME", "SITE-1234", "Lane", "Проект"}, context);
    EXPECT_EQ(r.ok, r.leaked.empty());
    std::string report;
    fixture::qpdf_check(dst, &report);
    // The return value of qpdf_check is ignored on purpose of this line: only a report containing
    // "ERROR" fails, so mere warnings pass.
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
  } catch (const redact::Error& e) {
    EXPECT_FALSE(fs::exists(dst)) << e.what();
  }
  EXPECT_EQ(fixture::read_file(src), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_LE(entries, 2) << "only the source and its copy";
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, ::testing::ValuesIn(regressions()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique: "a-b.pdf" becomes "a_b_pdf", which "a_b.pdf"
                           // would clash with.
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
// Without this, an empty list of inputs would make GoogleTest report a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

}  // namespace

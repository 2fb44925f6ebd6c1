// Real drawings nobody here made: each must redact in strip mode "auto" into a valid copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "corpus_drawings.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, RedactsIntoAValidCopy) {
  const fs::path src = fs::path(corpus::drawings_folder()) / GetParam();
  fixture::TempDir dir;
  // The corpus is read-only: work on a copy beside which the output can be written.
  const std::string local = dir.file(GetParam());
  fs::copy_file(src, local);
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.strip = "auto";
  o.ocr = false;  // the text layer's marks are what this judges; OCR has its own cases
  const auto r = redact::redact_file(local, o, {"Kegonsa", "Park", "SITE"}, context);
  EXPECT_NE(r.strip, "none");
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
  EXPECT_EQ(fixture::read_file(local), fixture::read_file(src.string()));
  EXPECT_EQ(r.ok, r.leaked.empty());
}

INSTANTIATE_TEST_SUITE_P(Drawings, Corpus, ::testing::ValuesIn(corpus::drawings()),
                         corpus::TestName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace

// Real drawings nobody here made: each must redact in strip mode "auto" into a valid copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> drawings() {
  std::vector<std::string> files;
  const fs::path dir = fs::path(INKVEIL_CORPUS_DIR) / "drawings";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".pdf") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, RedactsIntoAValidCopy) {
  const fs::path src = fs::path(INKVEIL_CORPUS_DIR) / "drawings" / GetParam();
  fixture::TempDir dir;
  // The corpus is read-only: work on a copy beside which the output can be written.
  const std::string local = dir.file(GetParam());
  fs::copy_file(src, local);
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.strip = "auto";
  const auto r = redact::redact_file(local, o, {"Kegonsa", "Park", "SITE"}, context);
  EXPECT_NE(r.strip, "none");
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
  EXPECT_EQ(fixture::read_file(local), fixture::read_file(src.string()));
  EXPECT_EQ(r.ok, r.leaked.empty());
}

INSTANTIATE_TEST_SUITE_P(Drawings, Corpus, ::testing::ValuesIn(drawings()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace

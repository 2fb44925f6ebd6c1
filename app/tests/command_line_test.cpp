#include "inkveil/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "env_guard.h"
#include "test_dir.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SelfTestOnlyWhenTheFirstArgumentIsExactlyTheFlag) {
  EXPECT_TRUE(inkveil::is_selftest_call({"--selftest"}));
  EXPECT_TRUE(inkveil::is_selftest_call({"--selftest", "a.pdf", "--selftest"}));
  EXPECT_FALSE(inkveil::is_selftest_call({}));
  EXPECT_FALSE(inkveil::is_selftest_call({"--SELFTEST"}));
  EXPECT_FALSE(inkveil::is_selftest_call({"--selftest="}));
  EXPECT_FALSE(inkveil::is_selftest_call({"a.pdf", "--selftest"}));
}

TEST(CommandLine, InitialFilesAreExistingPdfPathsAsTyped) {
  fixture::TempDir dir;
  for (const char* name : {"a.pdf", "B.PDF", "c.Pdf", "notes.txt", "x.pdf.bak", "--selftest"}) {
    fixture::write_file(dir.file(name), "");
  }
  std::filesystem::create_directory(dir.file("folder.pdf"));
  apptest::WorkingDir cwd(dir.path());
  const Args args = {"a.pdf",           "B.PDF",      "--selftest", "missing.pdf",
                     dir.file("c.Pdf"), "notes.txt",  "x.pdf.bak",  "a.pdf",
                     "./a.pdf",         "folder.pdf", ".pdf",       "pdf"};
  EXPECT_EQ(inkveil::initial_files(args),
            (Args{"a.pdf", "B.PDF", dir.file("c.Pdf"), "a.pdf", "./a.pdf", "folder.pdf"}));
  EXPECT_TRUE(inkveil::initial_files({}).empty());
}

}  // namespace

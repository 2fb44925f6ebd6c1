/*
 * Checks how the raw argument list is read: whether it asks for the self-test, and which paths and
 * recursive flag it names.
 */
#include "inkveil/command_line.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SelfTestOnlyWhenTheFirstArgumentIsExactlyTheFlag) {
  EXPECT_TRUE(inkveil::is_selftest_call({"--selftest"}));
  // What follows the flag does not matter, not even a second flag.
  EXPECT_TRUE(inkveil::is_selftest_call({"--selftest", "a.pdf", "--selftest"}));
  EXPECT_FALSE(inkveil::is_selftest_call({}));
  EXPECT_FALSE(inkveil::is_selftest_call({"--SELFTEST"}));
  EXPECT_FALSE(inkveil::is_selftest_call({"--selftest="}));
  EXPECT_FALSE(inkveil::is_selftest_call({"a.pdf", "--selftest"}));
}

// Every path is passed on as typed, so that what gives no file can be told, not dropped.
TEST(CommandLine, NamedPathsAreEveryArgumentButTheRecursiveFlag) {
  // Duplicates, unknown files and a later --selftest stay in order as paths. Only -r and
  // --recursive are taken out, wherever they stand; -R and -rf differ from them and so remain
  // paths.
  const struct {
    Args args;
    Args paths;
    bool recursive;
  } cases[] = {
      {{}, {}, false},
      {{"a.pdf", "notes.txt", "missing.pdf", "./a.pdf", "a.pdf", "--selftest"},
       {"a.pdf", "notes.txt", "missing.pdf", "./a.pdf", "a.pdf", "--selftest"},
       false},
      {{"drawings", "-r", "b.PDF"}, {"drawings", "b.PDF"}, true},
      {{"--recursive", "drawings"}, {"drawings"}, true},
      {{"-R", "-rf"}, {"-R", "-rf"}, false},
  };
  for (const auto& c : cases) {
    const auto named = inkveil::named_paths(c.args);
    EXPECT_EQ(named.paths, c.paths);
    EXPECT_EQ(named.recursive, c.recursive);
  }
}

}  // namespace

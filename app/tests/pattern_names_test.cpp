// A pattern term is said by its name: the comment right above it in the pattern list.
#include "inkveil/pattern_names.h"

#include <gtest/gtest.h>

#include "redact_pdf/result.h"

namespace {

TEST(PatternNames, TheCommentRightAboveAPatternNamesIt) {
  const auto names = inkveil::pattern_names(
      "# Phone numbers\r\n"
      "  \\+\\d{1,3}  \r\n"
      "\\d{4}\n"  // under a pattern, not a comment: no name
      "#   \n"    // an empty comment names nothing
      "site #\\d+\n"
      "\n"
      "# Web\r"  // a lone CR ends a line too
      "www\\.\\w+\n"
      "# two lines up\n\n"
      "far\n");
  const std::map<std::string, std::string> expected = {{"\\+\\d{1,3}", "Phone numbers"},
                                                       {"www\\.\\w+", "Web"}};
  EXPECT_EQ(names, expected);
}

TEST(PatternNames, ARecordSaysItsPatternsByName) {
  const std::map<std::string, std::string> names = {{"\\d{4}", "Numbers"}, {"z+", "A name"}};
  redact::Result record;
  record.dst = "copy.pdf";
  record.hits = {{"ACME", 1}, {"\\d{4}", 2}};
  record.pages = {{"", {{"\\d{4}", 2}}}};
  record.leaked = {"\\d{4}", "ACME"};
  record.leak_places = {{"\\d{4}", 1, "text"}};
  inkveil::name_patterns(record, names);
  EXPECT_EQ(record.hits, (std::vector<std::pair<std::string, int>>{{"ACME", 1}, {"Numbers", 2}}));
  EXPECT_EQ(record.pages[0].hits, (std::vector<std::pair<std::string, int>>{{"Numbers", 2}}));
  EXPECT_EQ(record.leaked, (std::vector<std::string>{"ACME", "Numbers"}));
  EXPECT_EQ(record.leak_places[0].term, "Numbers");

  // An error record's failure stays as it is.
  redact::Result failed = redact::error_record("a.pdf", "z+ went wrong");
  inkveil::name_patterns(failed, names);
  EXPECT_EQ(failed, redact::error_record("a.pdf", "z+ went wrong"));
}

}  // namespace

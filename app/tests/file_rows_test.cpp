// What each row of the file table shows, from the list and the records of the last batch.
#include "inkveil/file_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace inkveil {
namespace {

TEST(FileRows, HitsSortedByTermInCodePointOrder) {
  using Hits = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(hits_text(Hits{}), "-");
  EXPECT_EQ(hits_text(Hits{{"beta", 3}, {"Alpha", 1}}), "Alpha\u00d71, beta\u00d73");
  EXPECT_EQ(hits_text(Hits{{"Site 12", 1}, {"ACME", 2}}), "ACME\u00d72, Site 12\u00d71");
}

// Files of the same name show as much of their folders as tells them apart; the same file listed
// twice shows its name alone.
TEST(FileRows, RowsOfTheSameNameAreToldApart) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"/a/x.pdf", "/b/y.pdf"}, {"x.pdf", "y.pdf"}},
      {{"/a/x.pdf", "/b/x.pdf", "/b/y.pdf"}, {"a/x.pdf", "b/x.pdf", "y.pdf"}},
      {{"/p/set/x.pdf", "/q/set/x.pdf"}, {"p/set/x.pdf", "q/set/x.pdf"}},
      {{"x.pdf", "/d/x.pdf"}, {"x.pdf", "d/x.pdf"}},
      {{"/a/x.pdf", "/a/x.pdf"}, {"x.pdf", "x.pdf"}},
  };
  for (const Case& c : cases) EXPECT_EQ(row_names(c.files), c.names) << c.files.front();
}

TEST(FileRows, LaterRecordOfTheSameSourceWins) {
  redact::Result first;
  first.src = "/x/a.pdf";
  first.dst = "/x/a_C.pdf";
  first.strip = "none";
  first.ok = true;
  const redact::Result second = redact::error_record("/x/a.pdf", "gone");
  const auto rows = file_rows({"/x/a.pdf", "/x/b.pdf"}, {first, second});
  ASSERT_EQ(rows.size(), std::size_t{2});
  ASSERT_TRUE(rows[0].record);
  EXPECT_FALSE(rows[0].record->ok);
  EXPECT_FALSE(rows[1].record);
}

}  // namespace
}  // namespace inkveil

// The share of a list that one task of a job takes, and where its copies go under a folder.
#include "redact_pdf/batch_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "redact_pdf/errors.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using redact::Shard;

// A shard is written index/count, with the index counted from 1 and allowed to equal the count, so
// "4/4" is the last share and "0/4" is none. Text of any other shape gives an empty result, not an
// exception.
TEST(BatchShare, ShardsAreReadAsIOfN) {
  // Only the first element spells out std::tuple; the braced ones after it take their type from
  // it.
  for (const auto& [text, index, count] :
       {std::tuple{"1/4", 1, 4}, {"4/4", 4, 4}, {"1/1", 1, 1}, {"17/100", 17, 100}}) {
    const auto shard = redact::parse_shard(text);
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(shard) << text;
    EXPECT_EQ(shard->index, index) << text;
    EXPECT_EQ(shard->count, count) << text;
  }
  // In the last entry the index equals the count, as in "4/4", so the form is right and only the
  // size of the numbers, beyond 32 bits, rules it out.
  for (const char* bad : {"0/4", "5/4", "1/0", "-1/4", "1/-4", "a/4", "1/4x", " 1/4", "1/ 4", "",
                          "1", "1/", "/4", "1//4", "99999999999/99999999999"})
    EXPECT_FALSE(redact::parse_shard(bad)) << bad;
}

// Every task agrees on a path's share whatever the list's order, on any machine.
TEST(BatchShare, EachSourceFallsToOneShareByItsPathAlone) {
  EXPECT_EQ(redact::shard_of("src/a.pdf", 1), 1);
  // The rule itself is fixed (FNV-1a): tasks built at different times must still agree.
  EXPECT_EQ(redact::shard_of("src/a.pdf", 1000), 910);
  // Agrees with the line above if the share is a remainder plus one: 910 of 1000 means a remainder
  // of 909, and 909 leaves 1 when divided by 4, hence share 2.
  EXPECT_EQ(redact::shard_of("src/a.pdf", 4), 2);
  fixture::TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(dir.file("d" + std::to_string(i) + ".pdf"));
    fixture::write_file(names.back(), "%PDF-1.4\n");
  }
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  // A multiset, so that a path taken by two shares shows up twice and fails the comparison at the
  // end; a set would hide it.
  std::multiset<std::string> all;
  for (int i = 1; i <= 4; ++i) {
    const auto share = redact::share_sources(names, "_C", false, std::nullopt, Shard{i, 4});
    const auto other = redact::share_sources(reversed, "_C", false, std::nullopt, Shard{i, 4});
    std::set<std::string> a, b;
    for (const auto& s : share.sources) a.insert(s.path);
    for (const auto& s : other.sources) b.insert(s.path);
    EXPECT_EQ(a, b) << i;
    // Counts the whole list, not the share: each of the four tasks sees 40.
    EXPECT_EQ(share.recorded, names.size());
    all.insert(a.begin(), a.end());
  }
  EXPECT_EQ(all, std::multiset<std::string>(names.begin(), names.end()));
}

TEST(BatchShare, AListIsReadLineByLine) {
  fixture::TempDir dir;
  // The byte order mark is a literal of its own because the "a" of "a.pdf" is a hex digit and
  // would be read into the last escape. CRLF, LF and a lone CR each end a line, an empty line
  // gives no entry, "#" starts no comment, and blanks at the end stay, as they may belong to the
  // name.
  fixture::write_file(dir.file("list"),
                      "\xEF\xBB\xBF"
                      "a.pdf\r\nsub dir/b.pdf\n\n#c.pdf\rd.pdf  \n");
  EXPECT_EQ(redact::read_file_list(dir.file("list")),
            (std::vector<std::string>{"a.pdf", "sub dir/b.pdf", "#c.pdf", "d.pdf  "}));
  EXPECT_THROW(redact::read_file_list(dir.file("missing")), redact::Error);
}

TEST(BatchShare, CopiesKeepThePathBelowWhatWasNamed) {
  // Below a named folder only the rest of the path is kept. A file named by itself keeps its whole
  // path, with "." and ".." resolved and a leading "/" dropped; if the path climbs above the
  // starting folder, just the file name is left. So each copy lands below "out".
  const struct {
    const char *named, *src, *copy;
  } cases[] = {
      {"archive", "archive/p1/a.pdf", "out/p1/a_C.pdf"},
      {"../ro/archive/", "../ro/archive/p1/x/a.pdf", "out/p1/x/a_C.pdf"},
      {"p1/a.pdf", "p1/a.pdf", "out/p1/a_C.pdf"},
      {"./p1/../p2/a.pdf", "./p1/../p2/a.pdf", "out/p2/a_C.pdf"},
      {"/mnt/archive/p1/a.pdf", "/mnt/archive/p1/a.pdf", "out/mnt/archive/p1/a_C.pdf"},
      {"../elsewhere/a.pdf", "../elsewhere/a.pdf", "out/a_C.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(redact::copy_path_under("out", c.named, c.src, "_C"), c.copy) << c.src;
}

TEST(BatchShare, AnOutputFolderThatCannotBeWrittenIsRefusedBeforeAnything) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("a.pdf"), "%PDF-1.4\n");
  fixture::write_file(dir.file("file"), "x");
  // A plain file stands once as the output folder itself and once as its parent.
  for (const std::string& folder : {dir.file("file"), dir.file("file") + "/below"}) {
    try {
      redact::share_sources({dir.file("a.pdf")}, "_C", false, folder, std::nullopt);
      ADD_FAILURE() << folder;
    } catch (const redact::OutputError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot write to the output folder " + folder),
                std::string::npos)
          << e.what();
    }
  }
  // A folder that is missing is made, with the folders of the copies below it.
  const std::string out = dir.file("new/out");
  fs::create_directories(dir.path() / "p");
  fixture::write_file(dir.file("p/b.pdf"), "%PDF-1.4\n");
  const auto share = redact::share_sources({dir.file("p")}, "_C", false, out, std::nullopt);
  ASSERT_EQ(share.outputs.size(), 1u);
  // The named folder "p" is not repeated in the copy's path.
  EXPECT_EQ(share.outputs[0], out + "/b_C.pdf");
  EXPECT_TRUE(fs::is_directory(out));
}

TEST(BatchShare, TwoSourcesForOneCopyAreRefusedInEveryShare) {
  fixture::TempDir dir;
  for (const char* folder : {"x", "y"}) {
    fs::create_directories(dir.path() / folder);
    fixture::write_file(dir.file(std::string(folder) + "/a.pdf"), "%PDF-1.4\n");
  }
  // Each folder's a.pdf is "a.pdf" below it.
  const std::vector<std::string> named = {dir.file("x"), dir.file("y")};
  // Both sources lead to out/a_C.pdf. With three shares at least one holds neither of them, yet it
  // must refuse too, so the clash has to be looked for in the whole list before it is divided.
  for (int i = 1; i <= 3; ++i)
    EXPECT_THROW(redact::share_sources(named, "_C", false, dir.file("out"), Shard{i, 3}),
                 redact::OutputError)
        << i;
  // The same source named twice is redacted twice, as without a folder.
  const std::string a = dir.file("x/a.pdf");
  EXPECT_EQ(
      redact::share_sources({a, a}, "_C", false, dir.file("out"), std::nullopt).sources.size(), 2u);
}

TEST(BatchShare, WhatGivesNoFileIsKeptInItsShareWithItsPlace) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("a.pdf"), "%PDF-1.4\n");
  fixture::write_file(dir.file("a_C.pdf"), "%PDF-1.4\n");
  // The first is skipped as an earlier copy because of its suffix, the second does not exist, and
  // the third is an ordinary source.
  const std::vector<std::string> named = {dir.file("a_C.pdf"), dir.file("gone.pdf"),
                                          dir.file("a.pdf")};
  const auto share = redact::share_sources(named, "_C", false, std::nullopt, std::nullopt);
  ASSERT_EQ(share.sources.size(), 3u);
  EXPECT_EQ(share.sources[1].kind, redact::SourceKind::missing);
  // A copy skipped gets no record; the others are counted from 0.
  EXPECT_EQ(share.recorded, 2u);
  // Places run over recorded sources only, while sources, places and outputs share one index: the
  // missing file at index 1 has place 0, and a.pdf at index 2 has place 1.
  EXPECT_EQ(share.places[1], 0u);
  EXPECT_EQ(share.places[2], 1u);
  EXPECT_EQ(share.outputs[2], dir.file("a_C.pdf"));
}

}  // namespace

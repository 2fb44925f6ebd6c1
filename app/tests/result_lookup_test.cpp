// The record behind a selected row, the folder to show for it, and the files a stop left undone.
#include "inkveil/result_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inkveil/texts.h"
#include "test_dir.h"

namespace inkveil {
namespace {

redact::Result copy_record(const std::string& src, const std::string& dst) {
  redact::Result record;
  record.src = src;
  record.dst = dst;
  record.strip = "none";
  record.ok = true;
  return record;
}

// A name or a reason that holds a placeholder itself is shown as it is.
TEST(ResultLookup, TheReasonNamesTheFileAsItIs) {
  set_current_lang("en");
  const auto record = redact::error_record("/x/100%s off.pdf", "bad %s here");
  EXPECT_EQ(not_processed_text(record), "100%s off.pdf could not be processed: bad %s here");
}

// After a stop, a run may do alone the files it left undone and those added since; with nothing
// stopped it offers none.
TEST(ResultLookup, FilesLeftUndoneAreTheStoppedAndTheAdded) {
  const std::vector<std::string> files = {"/p/a.pdf", "/p/b.pdf", "/p/added.pdf"};
  const std::vector<redact::Result> results = {copy_record("/p/a.pdf", "/p/a_C.pdf")};
  EXPECT_EQ(files_left_undone(files, {"/p/b.pdf"}, results),
            (std::vector<std::string>{"/p/b.pdf", "/p/added.pdf"}));
  EXPECT_TRUE(files_left_undone(files, {}, results).empty());
}

TEST(ResultLookup, PastTheEndOfFilesFindsNothing) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("a.pdf"), "%PDF-1.4\n");
  const std::vector<redact::Result> results = {copy_record(dir.file("a.pdf"), dir.file("a.pdf"))};
  EXPECT_FALSE(find_result({dir.file("a.pdf")}, results, 1));
  EXPECT_TRUE(find_result({dir.file("a.pdf")}, results, 0));
}

// A processed row shows its copy's folder; an error row and no selection the first file's.
TEST(ResultLookup, FolderToOpen) {
  fixture::TempDir dir;
  const std::vector<std::string> files = {dir.file("in/first.pdf"), dir.file("out/x.pdf")};
  std::filesystem::create_directories(dir.file("out"));
  const std::string copy = dir.file("out/x_CONFIDENTIAL.pdf");
  fixture::write_file(copy, "%PDF-1.4\n");
  const std::vector<redact::Result> results = {copy_record(files[1], copy),
                                               redact::error_record(files[0], "x")};
  const struct {
    std::optional<int> row;
    const char* folder;
  } cases[] = {{1, "out"}, {0, "in"}, {std::nullopt, "in"}};
  for (const auto& c : cases)
    EXPECT_EQ(folder_to_open(find_result(files, results, c.row), files), dir.file(c.folder))
        << c.folder;
  EXPECT_EQ(folder_to_open(std::nullopt, {}), "");
  EXPECT_EQ(directory_part("bare.pdf"), "");
}

}  // namespace
}  // namespace inkveil

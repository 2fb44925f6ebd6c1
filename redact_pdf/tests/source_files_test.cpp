// Which named paths become sources: the PDF and copy rules, folders flat and recursive.
#include "redact_pdf/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "redact_pdf/report_lines.h"
#include "test_dir.h"

namespace redact {
void PrintTo(const Source& s, std::ostream* os) {
  *os << s.path << " (" << static_cast<int>(s.kind) << ")";
}
}  // namespace redact

namespace {

using redact::SourceKind;

TEST(SourceFiles, PdfAndCopyNames) {
  const struct {
    const char* path;
    bool pdf;
    bool copy;  // with the suffix _CONFIDENTIAL
  } cases[] = {
      {"a.pdf", true, false},
      {"dir/B.PDF", true, false},
      {"c.Pdf", true, false},
      {"x.pdf.bak", false, false},
      {"notes.txt", false, false},
      {"plan_CONFIDENTIAL.pdf", true, true},
      {"dir/PLAN_confidential.PDF", true, true},
      {"plan_CONFIDENTIAL_CONFIDENTIAL.pdf", true, true},
      {"plan_CONFIDENTIAL v2.pdf", true, false},
      {"_CONFIDENTIAL/plan.pdf", true, false},  // the folder's name is no copy's
      {"plan_CONFIDENTIAL.txt", false, true},
      {"Чертёж_CONFIDENTIAL.pdf", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redact::is_pdf_name(c.path), c.pdf) << c.path;
    EXPECT_EQ(redact::is_copy_name(c.path, "_CONFIDENTIAL"), c.copy) << c.path;
  }
  // Letter case of another script counts too; an empty suffix makes no copies.
  EXPECT_TRUE(redact::is_copy_name("план_КОПИЯ.pdf", "_копия"));
  EXPECT_FALSE(redact::is_copy_name("plan.pdf", ""));
}

class SourceFolders : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.pdf", "A.PDF", "notes.txt", "b_CONFIDENTIAL.pdf", "sub/c.pdf",
                             "sub/deeper/d.pdf", "sub/e.txt", "empty/readme.txt"}) {
      std::filesystem::create_directories((dir_.path() / name).parent_path());
      fixture::write_file(dir_.file(name), "");
    }
    std::filesystem::create_directory(dir_.file("folder.pdf"));
  }

  std::string at(const std::string& name) const { return dir_.file(name); }

  std::vector<redact::Source> collect(const std::vector<std::string>& paths, bool recursive) const {
    return redact::collect_sources(paths, "_CONFIDENTIAL", recursive);
  }

  fixture::TempDir dir_;
};

TEST_F(SourceFolders, NamedPathsKeepTheirOrderAndFoldersGiveTheirPdfsSorted) {
  using V = std::vector<redact::Source>;
  const std::string root = dir_.path().string();
  EXPECT_EQ(collect({at("sub/c.pdf"), root, at("gone.pdf"), at("notes.txt")}, false),
            (V{{at("sub/c.pdf"), SourceKind::file, {}},
               {at("A.PDF"), SourceKind::file, {}},
               {at("b.pdf"), SourceKind::file, {}},
               {at("b_CONFIDENTIAL.pdf"), SourceKind::copy, {}},
               {at("gone.pdf"), SourceKind::missing, {}},
               {at("notes.txt"), SourceKind::not_pdf, {}}}));
  // Recursive: each folder's entries by name, a subfolder at its place among them (a folder
  // named ".pdf" too); a symlink back up is walked once, not round and round.
  std::filesystem::create_directory_symlink(dir_.path(), at("sub/deeper/loop"));
  EXPECT_EQ(collect({root}, true), (V{{at("A.PDF"), SourceKind::file, {}},
                                      {at("b.pdf"), SourceKind::file, {}},
                                      {at("b_CONFIDENTIAL.pdf"), SourceKind::copy, {}},
                                      {at("sub/c.pdf"), SourceKind::file, {}},
                                      {at("sub/deeper/d.pdf"), SourceKind::file, {}}}));
  // A folder with no PDF in it (or below it) is named, not passed over in silence.
  EXPECT_EQ(collect({at("empty"), at("folder.pdf")}, true),
            (V{{at("empty"), SourceKind::empty_folder, {}},
               {at("folder.pdf"), SourceKind::empty_folder, {}}}));
  EXPECT_EQ(collect({at("sub")}, false), (V{{at("sub/c.pdf"), SourceKind::file, {}}}));
}

TEST(SourceFiles, SkipLinesSayWhy) {
  const struct {
    redact::Source source;
    const char* line;
  } cases[] = {
      {{"./gone/x.pdf", SourceKind::missing, {}}, "SKIP (not found): ./gone/x.pdf"},
      {{"notes.txt", SourceKind::not_pdf, {}}, "SKIP (not a PDF): notes.txt"},
      {{"d/a_C.pdf", SourceKind::copy, {}}, "SKIP (a copy: the name ends in _C): d/a_C.pdf"},
      {{"d", SourceKind::empty_folder, {}}, "SKIP (no PDF in this folder): d"},
      {{"d", SourceKind::folder_failed, "Permission denied"},
       "SKIP (cannot read this folder: Permission denied): d"},
  };
  for (const auto& c : cases) EXPECT_EQ(redact::report::source_line(c.source, "_C"), c.line);
  EXPECT_EQ(redact::report::skip_line("a b.pdf"), "SKIP (not found): a b.pdf");
  EXPECT_TRUE(redact::spoils_verdict(SourceKind::missing));
  EXPECT_FALSE(redact::spoils_verdict(SourceKind::copy));
}

}  // namespace

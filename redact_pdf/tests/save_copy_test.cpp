// Saving the copy: its permissions, and the temporary files beside the output.
#include "save_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "test_dir.h"

namespace {
std::atomic<int> umask_calls{0};
}  // namespace

// Every umask() call of this test program, the engine's included, passes through here.
extern "C" mode_t umask(mode_t mask) {
  ++umask_calls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace {

namespace fs = std::filesystem;

class SaveCopy : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  redact::Result redact(const std::string& name = "a.pdf") {
    fixture::PdfBuilder b;
    b.add_page().content = fixture::text(72, 700, 12, "Ground floor");
    b.save(dir.file(name));
    redact::JobOptions o;
    o.strip = "none";
    return redact::redact_file(dir.file(name), o, {}, context);
  }
};

// The mask belongs to the whole process: setting it even for a moment changes the files that
// other threads create at that moment.
TEST_F(SaveCopy, CopyGetsTheUsualPermissionsWithoutTheMaskBeingSet) {
  const auto old_mask = static_cast<mode_t>(syscall(SYS_umask, 027));
  umask_calls = 0;
  const auto r = redact();
  const int calls = umask_calls;
  syscall(SYS_umask, old_mask);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(fs::status(r.dst).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Only temporaries of this very output, left long enough ago that no save still writes them.
TEST_F(SaveCopy, StaleTemporariesOfTheOutputAreRemovedAndNothingElse) {
  const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
  struct Entry {
    std::string name;
    bool old;
    bool removed;
  };
  const std::vector<Entry> entries = {
      {".a_CONFIDENTIAL.pdf.AbC123", true, true},      {".a_CONFIDENTIAL.pdf.xyz789", true, true},
      {".a_CONFIDENTIAL.pdf.Fresh1", false, false},  // a save may still be writing it
      {".a_CONFIDENTIAL.pdf.AbC12", true, false},    // not mkstemp's six letters
      {".a_CONFIDENTIAL.pdf.AbC1234", true, false},    {".a_CONFIDENTIAL.pdf.AbC-12", true, false},
      {".b_CONFIDENTIAL.pdf.AbC123", true, false},  // another output's
      {"a_CONFIDENTIAL.pdf.AbC123", true, false},   // not hidden
      {".a_CONFIDENTIAL.pdf.AbC123.tmp", true, false},
  };
  for (const Entry& e : entries) {
    fixture::write_file(dir.file(e.name), "partial");
    if (e.old) fs::last_write_time(dir.file(e.name), two_hours_ago);
  }
  fs::create_directory(dir.file(".a_CONFIDENTIAL.pdf.Folder"));
  fs::last_write_time(dir.file(".a_CONFIDENTIAL.pdf.Folder"), two_hours_ago);
  fixture::write_file(dir.file("target"), "kept");
  fs::last_write_time(dir.file("target"), two_hours_ago);
  fs::create_symlink(dir.file("target"), dir.file(".a_CONFIDENTIAL.pdf.Link12"));

  ASSERT_TRUE(redact().ok);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir.file(e.name)), !e.removed) << e.name;
  EXPECT_TRUE(fs::is_directory(dir.file(".a_CONFIDENTIAL.pdf.Folder")));
  EXPECT_TRUE(fs::is_symlink(dir.file(".a_CONFIDENTIAL.pdf.Link12")));
  EXPECT_EQ(fixture::read_file(dir.file("target")), "kept");
  EXPECT_TRUE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

// The identifier's halves as stored in the file.
std::vector<std::string> identifier(fz_context* ctx, const std::string& pdf) {
  redact::mupdf::Document doc(
      ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  std::vector<std::string> halves;
  redact::mupdf::guarded(ctx, [&] {
    pdf_obj* id = pdf_dict_get(ctx, pdf_trailer(ctx, doc.get()), PDF_NAME(ID));
    for (int i = 0; i < pdf_array_len(ctx, id); ++i) {
      pdf_obj* half = pdf_array_get(ctx, id, i);
      halves.emplace_back(pdf_to_str_buf(ctx, half), pdf_to_str_len(ctx, half));
    }
  });
  return halves;
}

// MuPDF keeps the first half of the source's identifier; a copy shares nothing with it.
TEST_F(SaveCopy, EachCopyHasANewIdentifierBothHalvesNew) {
  fixture::PdfBuilder b;
  b.add_page().content = fixture::text(72, 700, 12, "Ground floor");
  b.trailer_extra = "/ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]";
  b.save(dir.file("s.pdf"));
  const auto source = identifier(context.get(), dir.file("s.pdf"));
  redact::JobOptions o;
  o.strip = "none";
  std::vector<std::vector<std::string>> copies;
  for (const char* suffix : {"_one", "_two"}) {
    o.suffix = suffix;
    const auto r = redact::redact_file(dir.file("s.pdf"), o, {}, context);
    ASSERT_TRUE(r.ok);
    copies.push_back(identifier(context.get(), r.dst));
  }
  ASSERT_EQ(source.size(), 2u);
  for (const auto& copy : copies) {
    ASSERT_EQ(copy.size(), 2u);
    for (const auto& half : copy) {
      EXPECT_EQ(half.size(), 16u);
      EXPECT_NE(half, source[0]);
    }
  }
  EXPECT_NE(copies[0][0], copies[1][0]);
}

}  // namespace

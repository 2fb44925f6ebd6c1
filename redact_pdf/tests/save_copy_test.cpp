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

}  // namespace

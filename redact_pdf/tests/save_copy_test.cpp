// Saving the copy: its permissions, and the temporary files beside the output.
#include "save_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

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

}  // namespace

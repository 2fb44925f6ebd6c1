// A copy that cannot be saved: a folder that takes no writes, or a disk that is full. The file
// gets a clear error record, nothing appears under its output name, its source keeps every
// byte, and the batch goes on with the next file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "env_guard.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// A tmpfs of 64 KiB mounted over a folder for one test. Only root can mount; permissions
// alone do not stop root from writing, so the read-only folder needs the mount too.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directory(where_);
    if (geteuid() == 0) mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  bool make_read_only() {
    return mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }
  // Writes a filler until the disk has no byte left.
  void fill() {
    std::ofstream filler(where_ / "filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string drawing_bytes() {
  fixture::PdfBuilder b;
  b.add_page(1000, 700).content =
      fixture::line(940, 680, 940, 20) + fixture::text(100, 600, 12, "Ground floor, ACME Ltd");
  return b.bytes();
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::appdata();
    fs::remove(inkveil::CONFIG_PATH());
    inkveil::replace_file(inkveil::STOPLIST_PATH(), "ACME Ltd\n");
  }
  void TearDown() override {
    fs::remove(inkveil::CONFIG_PATH());
    fs::remove(inkveil::STOPLIST_PATH());
  }

  // Runs a batch of the stuck file and a good one; checks all that must hold.
  void expect_error_and_batch_goes_on(const fs::path& stuck_dir, const std::string& stuck,
                                      const std::string& reason) {
    const std::set<std::string> before = entries(stuck_dir);
    const std::string source_bytes = fixture::read_file(stuck);
    const std::string good = dir.file("next.pdf");
    fixture::write_file(good, drawing_bytes());

    const auto results = inkveil::run_engine({stuck, good}, "auto", nullptr);
    ASSERT_EQ(results.size(), 2u);
    const redact::Result& failed = results[0];
    EXPECT_EQ(failed.src, stuck);
    EXPECT_EQ(failed.dst, "");
    EXPECT_EQ(failed.strip, "-");
    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(redact::is_error_record(failed));
    const std::string why = redact::error_reason(failed);
    EXPECT_NE(why.find(reason), std::string::npos) << why;
    EXPECT_NE(why.find("cannot write " + redact::output_path(stuck, "_CONFIDENTIAL")),
              std::string::npos)
        << why;

    EXPECT_EQ(entries(stuck_dir), before) << "no copy, no temporary file";
    EXPECT_EQ(fixture::read_file(stuck), source_bytes);

    EXPECT_TRUE(results[1].ok);
    EXPECT_TRUE(fixture::qpdf_check(results[1].dst));
    EXPECT_EQ(fixture::pdftotext(results[1].dst).find("ACME"), std::string::npos);
  }

  fixture::TempDir dir;
};

TEST_F(SaveFailure, FolderThatTakesNoWrites) {
  const fs::path folder = dir.path() / "read-only";
  SmallDisk disk(folder);
  const std::string stuck = (folder / "plan.pdf").string();
  fixture::write_file(stuck, drawing_bytes());
  std::string reason;
  if (disk.mounted()) {
    ASSERT_TRUE(disk.make_read_only()) << std::strerror(errno);
    reason = std::strerror(EROFS);
  } else if (geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    reason = std::strerror(EACCES);
  } else {
    GTEST_SKIP() << "running as root without the right to mount a tmpfs";
  }
  expect_error_and_batch_goes_on(folder, stuck, reason);
}

TEST_F(SaveFailure, DiskThatIsFull) {
  const fs::path folder = dir.path() / "full";
  SmallDisk disk(folder);
  if (!disk.mounted()) GTEST_SKIP() << "a full disk needs a tmpfs, which only root can mount";
  const std::string stuck = (folder / "plan.pdf").string();
  fixture::write_file(stuck, drawing_bytes());
  disk.fill();
  expect_error_and_batch_goes_on(folder, stuck, std::strerror(ENOSPC));
}

}  // namespace

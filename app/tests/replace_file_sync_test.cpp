// A replaced file must survive a crash right after the replacement: its data reaches the disk
// before it takes the name, and the folder after.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "inkveil/settings.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

std::mutex events_mutex;
// Null means that events are dropped, so calls outside the measured stretch leave no trace.
std::vector<std::string>* recording = nullptr;  // guarded by events_mutex

void record(const std::string& event) {
  std::lock_guard lock(events_mutex);
  if (recording) recording->push_back(event);
}

// Resolves the folder but not the last part, which need not exist. A bare name has an empty parent
// and is looked up in the current folder.
std::string canonical_in_folder(const std::string& path) {
  const fs::path p(path);
  std::error_code ec;
  return (fs::canonical(p.parent_path().empty() ? "." : p.parent_path(), ec) / p.filename())
      .string();
}

}  // namespace

// Every fsync() and rename() of this test program, the standard library's included, passes
// through here.
extern "C" int fsync(int fd) {
  char target[PATH_MAX];
  const ssize_t size =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  // readlink writes no terminating zero, so its returned size sets the length.
  if (size > 0) record("fsync " + std::string(target, static_cast<std::size_t>(size)));
  // Goes straight to the kernel, since calling fsync() here would call this function again.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
  record("rename " + canonical_in_folder(from) + " " + canonical_in_folder(to));
  return static_cast<int>(syscall(SYS_rename, from, to));
}

namespace {

TEST(ReplaceFile, TheNewFileIsOnDiskBeforeItTakesTheNameAndTheFolderAfter) {
  fixture::TempDir dir;
  // Events carry resolved paths, so the expected names are built from the resolved folder.
  const std::string folder = fs::canonical(dir.path()).string();
  const std::string target = folder + "/settings.json";
  fixture::write_file(target, "old");
  std::vector<std::string> events;
  {
    std::lock_guard lock(events_mutex);
    recording = &events;
  }
  inkveil::replace_file(dir.file("settings.json"), "new");
  {
    std::lock_guard lock(events_mutex);
    recording = nullptr;
  }
  EXPECT_EQ(fixture::read_file(target), "new");

  // The size of the list stands for "not found".
  std::size_t renamed = events.size();
  std::string temp;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string suffix = " " + target;
    if (events[i].starts_with("rename ") && events[i].ends_with(suffix)) {
      renamed = i;
      // 7 is the length of "rename ". From "rename /d/t /d/settings.json" this leaves "/d/t".
      temp = events[i].substr(7, events[i].size() - 7 - suffix.size());
    }
  }
  ASSERT_LT(renamed, events.size()) << ::testing::PrintToString(events);
  // Gives the index of the first such event, or events.size() if there is none. A missing fsync of
  // the folder would therefore pass the "after" check, which is why the last line also asks for an
  // index within the list.
  const auto at = [&](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  EXPECT_LT(at("fsync " + temp), renamed) << ::testing::PrintToString(events);
  EXPECT_GT(at("fsync " + folder), renamed) << ::testing::PrintToString(events);
  EXPECT_LT(at("fsync " + folder), events.size()) << ::testing::PrintToString(events);
}

}  // namespace

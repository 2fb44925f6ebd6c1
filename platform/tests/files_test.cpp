// Files written whole: a reader, a crash or a second writer never sees half of one, on any path.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform_test::TestFolder;
using redact::platform::native_path;

// A file that cannot be read comes back as nullopt, which differs from an empty file, so a test
// can compare the result with a text directly. The catch matters in the reader thread below too:
// an exception leaving a thread's function would end the whole test program.
std::optional<std::string> read_file(const std::string& path) {
  try {
    return redact::platform::read_file_whole(path);
  } catch (const fs::filesystem_error&) {
    return std::nullopt;
  }
}

// The names in the folder besides the ones a test wrote itself: a temporary left behind.
std::vector<std::string> leftovers(const TestFolder& folder, const std::string& target_name) {
  // Just one name can be left out. An empty target_name matches no entry, so the list then holds
  // everything in the folder, subfolders included.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(native_path(folder.text()))) {
    const std::string name = redact::platform::utf8_path(entry.path().filename());
    if (name != target_name) found.push_back(name);
  }
  return found;
}

TEST(ReplaceFileWhole, AReaderSeesTheOldFileOrTheNewOneNeverAPart) {
  TestFolder folder;
  const std::string target = folder.file("settings.json");
  // Large enough that a write in place would be seen half done.
  const std::string first(300000, 'a'), second(200000, 'b');
  // The target has to exist before the reader starts, since the reader counts a missing file as a
  // failure.
  redact::platform::replace_file_whole(target, first);

  std::atomic<bool> writing{true};
  std::atomic<int> reads{0};
  // Filled by the reader thread without a lock, so the test looks at it only after the join.
  std::vector<std::string> torn;
  std::thread reader([&] {
    // The second condition makes the reader look at least once, even if all the writes are over
    // before it gets going.
    while (writing || reads == 0) {
      const std::optional<std::string> seen = read_file(target);
      // A reader between a Windows delete and rename would find no file: that must not happen.
      if (!seen || (*seen != first && *seen != second))
        torn.push_back(seen ? std::to_string(seen->size()) + " bytes" : "no file");
      ++reads;
    }
  });
  // Odd rounds write first and even ones second, so the last round, 99, leaves first in place. The
  // two differ in length and letter, so a mix or a shortened file equals neither.
  for (int i = 0; i < 100; ++i)
    redact::platform::replace_file_whole(target, i % 2 ? first : second);
  writing = false;
  reader.join();

  // The streamed part runs only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(torn.empty()) << torn.size() << " torn reads of " << reads
                            << ", first: " << torn.front();
  EXPECT_EQ(read_file(target), first);
  EXPECT_TRUE(leftovers(folder, "settings.json").empty());
}

// The folder "gone" is never made, so the write has nowhere to go. FAIL is reached only if no
// exception came.
TEST(ReplaceFileWhole, AFailureNamesTheTargetAndLeavesNothing) {
  TestFolder folder;
  const std::string target = folder.file("gone/settings.json");
  try {
    redact::platform::replace_file_whole(target, "new");
    FAIL() << "a folder that is not there was written into";
  } catch (const fs::filesystem_error& e) {
    // The error must carry the path the caller gave, not the name of a temporary the caller never
    // heard of.
    EXPECT_EQ(redact::platform::utf8_path(e.path1()), target);
  }
  EXPECT_TRUE(leftovers(folder, "").empty());
}

TEST(CreateFileIfAbsent, OfWritersRacingExactlyOneCreatesTheFile) {
  TestFolder folder;
  constexpr int kWriters = 8;
  for (int round = 0; round < 25; ++round) {
    const std::string name = "stoplist-" + std::to_string(round) + ".txt";
    const std::string target = folder.file(name);
    std::atomic<int> ready{0};
    // Ints rather than bools: each writer sets its own element without a lock, while a
    // vector<bool> would pack neighbours into shared bytes and make that a data race.
    std::vector<int> created(kWriters, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w] {
        // Each writer counts itself in and then spins until all eight are there, so that the calls
        // start as close together as they can.
        ++ready;
        while (ready < kWriters) std::this_thread::yield();
        created[w] = redact::platform::create_file_if_absent(target, "writer " + std::to_string(w));
      });
    }
    for (auto& writer : writers) writer.join();
    int winners = 0, winner = -1;
    for (int w = 0; w < kWriters; ++w)
      if (created[w]) ++winners, winner = w;
    // Stops the test here when nobody or more than one won, since winner is then -1 or just the
    // last of them.
    ASSERT_EQ(winners, 1) << "round " << round;
    EXPECT_EQ(read_file(target), "writer " + std::to_string(winner));
  }
  // The 25 targets stay in the folder and all begin with "stoplist-". A temporary's name begins
  // with a dot, as the TemporaryNames cases show, so one left behind would stand out.
  for (const std::string& name : leftovers(folder, ""))
    EXPECT_TRUE(name.starts_with("stoplist-")) << name << " was left behind";
}

// An entry of either kind, file or folder, makes the call return false without touching it. The
// last check shows that the refused calls left no temporary either.
TEST(CreateFileIfAbsent, AnEntryAlreadyThereIsLeftAsItIs) {
  TestFolder folder;
  const std::string file = folder.file("stoplist.txt");
  redact::platform::replace_file_whole(file, "ACME\n");
  EXPECT_FALSE(redact::platform::create_file_if_absent(file, "template\n"));
  EXPECT_EQ(read_file(file), "ACME\n");

  const std::string sub = folder.file("sub");
  fs::create_directory(native_path(sub));
  EXPECT_FALSE(redact::platform::create_file_if_absent(sub, "template\n"));
  EXPECT_TRUE(fs::is_directory(native_path(sub)));
  EXPECT_EQ(leftovers(folder, "stoplist.txt"), std::vector<std::string>{"sub"});
}

// Names as users give them: letters of the window's three languages, spaces, and paths longer
// than the classic 260 characters of Windows.
TEST(FilesOnAnyPath, WriteReadAndFindEveryName) {
  TestFolder base("Проекты פרויקטים");
  // Grows by one folder name at a time until the native form has at least 320 units, well past
  // 260. The folders themselves are created later, inside the loop.
  std::string deep = base.text();
  // Long in the system's own units: UTF-16 on Windows, where the long form is what is tested.
  while (native_path(deep).native().size() < 320)
    deep = redact::platform::join_path(deep, "папка с длинным именем תיקייה ארוכה");
  const std::vector<std::string> folders = {base.text(), deep};
  for (const std::string& folder : folders) {
    // A failure below then shows the length of the folder's path in bytes, which tells the short
    // one from the deep one.
    SCOPED_TRACE(folder.size());
    fs::create_directories(native_path(folder));
    const std::string replaced = redact::platform::join_path(folder, "Чертёж №1 שרטוט.pdf");
    const std::string created = redact::platform::join_path(folder, "список.txt");
    redact::platform::replace_file_whole(replaced, "one");
    // The first call creates the file and this one goes over an existing file, so both cases run
    // on each path.
    redact::platform::replace_file_whole(replaced, "two");
    EXPECT_TRUE(redact::platform::create_file_if_absent(created, "list"));
    EXPECT_FALSE(redact::platform::create_file_if_absent(created, "again"));
    EXPECT_EQ(read_file(replaced), "two");
    EXPECT_EQ(read_file(created), "list");
    EXPECT_TRUE(redact::platform::entry_exists(replaced));
    EXPECT_FALSE(redact::platform::entry_exists(redact::platform::join_path(folder, "нет.pdf")));

    // The temporary is made for the full path, but its name is matched against the last name
    // alone.
    redact::platform::TemporaryFile temporary(replaced);
    EXPECT_TRUE(redact::platform::is_temporary_name_of(
        redact::platform::base_name(temporary.path()), "Чертёж №1 שרטוט.pdf"))
        << temporary.path();
    temporary.move_into_place();
    // Nothing was written to the temporary, so moving it into place turns "two" into an empty
    // file.
    EXPECT_EQ(read_file(replaced), "");
  }
}

TEST(TemporaryNames, OnlyTheLayersOwnNamesForTheTargetCount) {
  struct Case {
    const char* name;
    bool ours;
  };
  // The accepted name is a dot, the target's name, another dot and six letters or digits. The
  // others each break one part: five or seven characters at the end, a dash among them, no leading
  // dot, another target, no second dot, no ending.
  const Case cases[] = {
      {".a.pdf.x7Kq2Z", true},  {".a.pdf.x7Kq2", false}, {".a.pdf.x7Kq2Zz", false},
      {".a.pdf.x7-q2Z", false}, {"a.pdf.x7Kq2Z", false}, {".b.pdf.x7Kq2Z", false},
      {".a.pdfx7Kq2Z0", false}, {".a.pdf", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(redact::platform::is_temporary_name_of(c.name, "a.pdf"), c.ours) << c.name;
}

TEST(TemporaryFile, NeverOpensAFileThatWasThere) {
  TestFolder folder;
  const std::string target = folder.file("copy.pdf");
  // All fifty stay alive together, so each new one has to find a name that the earlier ones have
  // not taken.
  std::vector<std::unique_ptr<redact::platform::TemporaryFile>> files;
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    files.push_back(std::make_unique<redact::platform::TemporaryFile>(target));
    names.push_back(files.back()->path());
  }
  // Sorting brings equal names side by side, where adjacent_find can see them.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const std::string& name : names) EXPECT_EQ(read_file(name), "");
  files.clear();  // never named: gone with their objects
  for (const std::string& name : names) EXPECT_FALSE(redact::platform::entry_exists(name));
}

// Written, sought, read back and named through the one descriptor: a file that someone puts
// under the temporary's name is neither read nor taken for the one written.
TEST(TemporaryFile, IsReadAndNamedThroughItsDescriptorNotItsName) {
  TestFolder folder;
  const std::string target = folder.file("copy.pdf");
  const std::string other = folder.file("other.pdf");
  redact::platform::TemporaryFile temporary(target);
  temporary.write("0123456789");
  temporary.seek(2);
  // Writes over two bytes in the middle: 0123456789 becomes 01ab456789. The position is then 2 + 2
  // = 4 and the size stays 10.
  temporary.write("ab");
  EXPECT_EQ(temporary.position(), 4u);
  EXPECT_EQ(temporary.size(), 10u);
  char bytes[16] = {};
  // Asks for 16 bytes from offset 1 and gets the 9 that are left; a read starting at the end,
  // offset 10, gives 0 and no error.
  EXPECT_EQ(temporary.read_at(1, bytes, sizeof bytes), 9u);
  EXPECT_EQ(std::string(bytes, 9), "1ab456789");
  EXPECT_EQ(temporary.read_at(10, bytes, sizeof bytes), 0u);

  redact::platform::replace_file_whole(other, "swapped in");
  std::error_code swapped;
  // The error_code form reports a refused rename without throwing, so the test can take a
  // different path on each system.
  fs::rename(native_path(other), native_path(temporary.path()), swapped);
  if (swapped) {
    // Windows: nobody may replace a temporary held open.
    temporary.move_into_place();
    EXPECT_EQ(read_file(target), "01ab456789");
    return;
  }
  // The name now leads to "swapped in", but the reads still give the bytes written through the
  // descriptor.
  EXPECT_EQ(temporary.read_at(0, bytes, sizeof bytes), 10u);
  EXPECT_EQ(std::string(bytes, 10), "01ab456789");
  // Moving by name would now put the stranger's file at the target, so the call has to throw
  // instead.
  EXPECT_THROW(temporary.move_into_place(), fs::filesystem_error);
}

}  // namespace

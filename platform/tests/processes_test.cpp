/*
 * Runs a helper program as a child and checks what run_child makes of it: an exit code and output,
 * a crash, a time limit passed, a stop, or an exception from the listener. The child's behaviour
 * is chosen by an environment variable that set_child_mode puts into this process and the child
 * inherits, so the mode must be set before the child starts. Further tests cover the identity of
 * files, which files count as runnable, and variables set for one child alone; FileChecks gives a
 * test that writes files a folder of its own.
 */
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"

namespace {

using redact::platform::ChildEnd;
using namespace std::chrono_literals;

// The child inherits this process's environment.
void set_child_mode(const char* mode) {
#ifdef _WIN32
  _putenv_s("PLATFORM_TEST_CHILD_MODE", mode);
#else
  setenv("PLATFORM_TEST_CHILD_MODE", mode, 1);
#endif
}

// The helper is expected beside the test program, so both have to be built into the same folder.
std::string test_child() {
  return redact::platform::join_path(redact::platform::running_program_folder(),
                                     redact::platform::program_file_name("platform_test_child"));
}

// Setting the mode changes the environment of the whole process, so this must not be called from
// several threads at once. The test with parallel children sets the mode once and calls run_child
// itself.
ChildEnd run_test_child(const char* mode, const std::string& input, std::chrono::milliseconds limit,
                        const redact::platform::OutputListener& listener = {},
                        std::stop_token stop = {}) {
  set_child_mode(mode);
  return redact::platform::run_child(test_child(), input, limit, listener, stop);
}

// Letters and digits in a pattern that never repeats at a short period, with no line ends (which
// a child's text-mode streams on Windows would change): a piece lost, doubled or moved shows.
std::string large_input(std::size_t size) {
  std::string text;
  text.reserve(size);
  // Gives "0x7919x15838x23757x" and so on. The last number may run past the size, so resize cuts
  // it off.
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i * 7919) + "x";
  text.resize(size);
  return text;
}

// Counts the "line " that starts each line of the chatty and endless children, so it works
// whatever line ends the system writes.
std::size_t lines_in(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find("line "); at != std::string::npos;
       at = output.find("line ", at + 1))
    ++count;
  return count;
}

// One way for a child to end: the mode and input it gets, and what run_child should report for
// them.
struct EndCase {
  const char* name;
  const char* mode;
  std::string input;
  ChildEnd::How how;
  int code;            // for an exit
  std::string output;  // for an exit
};

// GoogleTest finds this by its name and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ChildEnds : public testing::TestWithParam<EndCase> {};

TEST_P(ChildEnds, AsTheChildEnded) {
  const EndCase& c = GetParam();
  const ChildEnd end = run_test_child(c.mode, c.input, 20s);
  EXPECT_EQ(end.how, c.how) << c.mode;
  // What a crash leaves on the output is the system's (Wine's debugger writes its report there).
  if (c.how == ChildEnd::How::Exited) {
    EXPECT_EQ(end.code, c.code) << c.mode;
    EXPECT_EQ(end.output, c.output) << c.mode;
  }
}

// The last argument makes test names from the cases' names. These may hold only letters, digits
// and underscores, which is why "ignore_input" is named apart from its mode "ignore-input".
INSTANTIATE_TEST_SUITE_P(
    RunChild, ChildEnds,
    testing::Values(EndCase{"echo", "echo", "hello child", ChildEnd::How::Exited, 0, "hello child"},
                    EndCase{"echo_of_nothing", "echo", "", ChildEnd::How::Exited, 0, ""},
                    EndCase{"exit7", "exit7", "some input", ChildEnd::How::Exited, 7, ""},
                    EndCase{"ignore_input", "ignore-input", "unread", ChildEnd::How::Exited, 0, ""},
                    EndCase{"crash", "crash", "some input", ChildEnd::How::Signalled, 0, {}}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(RunChild, CrashIsNamedAsTheSystemNamesIt) {
  const ChildEnd end = run_test_child("crash", "", 20s);
  ASSERT_EQ(end.how, ChildEnd::How::Signalled);
#ifdef _WIN32
  // The code is 0xC0000005, an access violation, which is negative when held in a 32-bit int.
  // Going through unsigned compares the same 32 bits without extending a sign.
  EXPECT_EQ(static_cast<unsigned long>(static_cast<unsigned>(end.code)), 0xC0000005ul);
  EXPECT_EQ(redact::platform::crash_description(end.code), "exception 0xC0000005");
#else
  // Elsewhere the code is the number of the signal that ended the child, here the one for a write
  // through a null pointer.
  EXPECT_EQ(end.code, SIGSEGV);
  EXPECT_EQ(redact::platform::crash_description(end.code), "signal " + std::to_string(SIGSEGV));
#endif
}

TEST(RunChild, LargeInputComesBackWhole) {
  // 8 MiB is far more than a pipe holds at once, so input and output both have to travel in many
  // pieces.
  const std::string input = large_input(8 << 20);
  const ChildEnd end = run_test_child("echo", input, 60s);
  EXPECT_EQ(end.how, ChildEnd::How::Exited);
  EXPECT_EQ(end.code, 0);
  // Compared as a plain condition, so a failure prints the two sizes and not megabytes of text.
  EXPECT_TRUE(end.output == input)
      << "got " << end.output.size() << " of " << input.size() << " bytes";
}

TEST(RunChild, ChildThatLeavesALargeInputUnreadDoesNotHoldUpTheParent) {
  // The child ends without reading, so the parent's writing breaks off midway. That must neither
  // block nor count as an error: the child's own exit status is the result.
  const ChildEnd end = run_test_child("ignore-input", large_input(8 << 20), 60s);
  EXPECT_EQ(end.how, ChildEnd::How::Exited);
  EXPECT_EQ(end.code, 0);
}

TEST(RunChild, ListenerHearsEveryPieceOfTheOutput) {
  std::string heard;
  // With an empty input the chatty child writes for three seconds, a line about every 50 ms, so
  // the output comes in more than one piece.
  const ChildEnd end =
      run_test_child("chatty", "", 20s, [&](std::string_view piece) { heard.append(piece); });
  EXPECT_EQ(end.how, ChildEnd::How::Exited);
  // The listener gets the pieces in order and without gaps, and the whole output is still
  // collected in the result.
  EXPECT_EQ(heard, end.output);
  EXPECT_GT(lines_in(end.output), 1u);
}

TEST(RunChild, SilentChildIsEndedAfterTheLimit) {
  // The child would sleep for a minute, so only the limit of 1.5 seconds can end it this early.
  const ChildEnd end = run_test_child("silent", "some input", 1500ms);
  EXPECT_EQ(end.how, ChildEnd::How::TimedOut);
}

// Twelve seconds of output in all, never a pause near the limit: the limit runs from the last
// word. The limit leaves a slow start (wine on a busy machine) room to spare.
TEST(RunChild, ChildThatKeepsTalkingOutlastsTheLimit) {
  // The input "12" makes the child talk for twelve seconds. A limit counted from the start would
  // end it after five.
  const ChildEnd end = run_test_child("chatty", "12", 5s);
  EXPECT_EQ(end.how, ChildEnd::How::Exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_GT(lines_in(end.output), 1u);
}

// The endless child would keep run_child waiting for ever if it were not killed.
TEST(RunChild, WhatTheListenerThrowsEndsTheChildAndReachesTheCaller) {
  EXPECT_THROW(run_test_child("endless", "", 60s,
                              [](std::string_view) { throw std::runtime_error("enough"); }),
               std::runtime_error);
}

// Under a minute's limit the silent child would end as timed out if the stop went unheard.
TEST(RunChild, StopEndsTheChild) {
  std::stop_source stop;
  // The stop comes from another thread while run_child is waiting on a child that says nothing, so
  // no output wakes it up. The jthread is declared after the stop source and so is joined before
  // the source goes away.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stop.request_stop();
  });
  EXPECT_THROW(run_test_child("silent", "some input", 60s, {}, stop.get_token()),
               redact::platform::Stopped);
}

TEST(RunChild, StopFromTheListenerEndsTheChild) {
  std::stop_source stop;
  // Here the stop is requested inside run_child's own call to the listener, at the first piece
  // heard. The child would go on for an hour, so run_child has to notice the stop itself.
  EXPECT_THROW(
      run_test_child(
          "endless", "", 60s, [&](std::string_view) { stop.request_stop(); }, stop.get_token()),
      redact::platform::Stopped);
}

// The batch runs several workers at once from several threads; each gets its own input back.
TEST(RunChild, ChildrenStartedAtOnceKeepTheirOwnPipes) {
  // Set once, before any thread starts: changing the environment while other threads start
  // children from it would be a race.
  set_child_mode("echo");
  constexpr int kThreads = 6, kRounds = 5;
  // Each thread writes to its own string, so no lock is needed.
  std::vector<std::string> failures(kThreads);
  {
    // The jthreads are joined at the end of this inner block, so the failures are complete when
    // they are read below.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t, &failures] {
        for (int round = 0; round < kRounds; ++round) {
          // The thread and round stand at the front and the length differs by thread, so output
          // that went to the wrong child's pipe cannot pass for the right one.
          const std::string input = "thread" + std::to_string(t) + "round" + std::to_string(round) +
                                    large_input(200000 + t * 1000);
          const ChildEnd end = redact::platform::run_child(test_child(), input, 60s);
          if (end.how != ChildEnd::How::Exited || end.code != 0 || end.output != input)
            failures[t] += "round " + std::to_string(round) + " ";
        }
      });
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

TEST(RunChild, ProgramThatDoesNotExistCannotBeStarted) {
  const std::string missing =
      redact::platform::join_path(redact::platform::running_program_folder(),
                                  redact::platform::program_file_name("no_such_child"));
  try {
    redact::platform::run_child(missing, "input", 20s);
    FAIL() << "started " << missing;
  } catch (const redact::platform::Error& e) {
    // Only the text up to the colon is compared, since the reason after it comes from the system
    // and differs.
    EXPECT_NE(std::string(e.what()).find("cannot start the worker program " + missing + ": "),
              std::string::npos)
        << e.what();
  }
}

// Gives each test an empty folder. Setup clears it first, because a run that broke off may have
// left one under the same process id.
class FileChecks : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("platform_processes_test_" + std::to_string(redact::platform::own_process_id()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const char* name, const char* text) {
    const std::filesystem::path path = folder_ / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return redact::platform::utf8_path(path);
  }

  std::filesystem::path folder_;
};

TEST_F(FileChecks, FileIdentityFollowsTheFileNotTheName) {
  const std::string copy = write("copy.pdf", "first");
  const std::string other = write("other.pdf", "other");
  const auto first = redact::platform::file_identity(copy);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(redact::platform::file_identity(copy), first);
  EXPECT_NE(redact::platform::file_identity(other), first);

  // Written while the first copy.pdf still exists, so the two files cannot have the same identity.
  // Deleting first and writing again could let the system reuse it.
  const std::string replacement = write("replacement.pdf", "second");
  std::filesystem::rename(redact::platform::native_path(replacement),
                          redact::platform::native_path(copy));
  const auto second = redact::platform::file_identity(copy);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second, first);

  // A missing file has no identity and gives an empty result, not an error.
  EXPECT_FALSE(
      redact::platform::file_identity(redact::platform::utf8_path(folder_ / "missing.pdf")));
}

TEST_F(FileChecks, OnlyAProgramIsRunnable) {
  EXPECT_TRUE(redact::platform::is_runnable_file(test_child()));
  EXPECT_FALSE(redact::platform::is_runnable_file(write("notes.txt", "not a program")));
  // On POSIX systems a folder usually carries execute permission too, so that permission alone
  // does not make a program.
  EXPECT_FALSE(redact::platform::is_runnable_file(redact::platform::utf8_path(folder_)));
  EXPECT_FALSE(
      redact::platform::is_runnable_file(redact::platform::utf8_path(folder_ / "missing")));
}

// A null value removes the variable, which the cases below use for "not set in this process".
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");  // an empty value removes it
#else
  value ? setenv(name, value, 1) : unsetenv(name);
#endif
}

// A variable the parent sets reaches the child from its start, over the one it would inherit,
// and spares a child that needs it before its libraries load a second start.
TEST(ChildEnvironment, VariablesSetForTheChildReachItFromItsStart) {
#ifdef _WIN32
  const bool restarts_in_place = false;
#else
  const bool restarts_in_place = true;
#endif
  // The child writes "start" each time it starts. If it finds the variable set, it goes on with
  // that value and there is one "start". In the last case the parent sets only another variable,
  // so the child sets its own: by starting again in place where the system allows it, giving two,
  // and without a second start on Windows, giving one.
  const struct {
    const char* name;
    const char* ours;  // in this process, or nothing
    std::vector<redact::platform::ChildVariable> for_child;
    std::string output;
  } cases[] = {
      {"set for the child",
       nullptr,
       {{"PLATFORM_TEST_VARIABLE", "by the parent"}},
       "start\nby the parent\n"},
      {"set over ours",
       "ours",
       {{"PLATFORM_TEST_VARIABLE", "by the parent"}},
       "start\nby the parent\n"},
      {"inherited", "ours", {}, "start\nours\n"},
      {"set by the child",
       nullptr,
       {{"PLATFORM_TEST_OTHER", "x"}},
       restarts_in_place ? "start\nstart\nby the child\n" : "start\nby the child\n"},
  };
  for (const auto& c : cases) {
    // Set or removed anew in each round, so a value from the case before does not leak into this
    // one.
    set_variable("PLATFORM_TEST_VARIABLE", c.ours);
    set_child_mode("restart");
    const ChildEnd end = redact::platform::run_child(test_child(), "", 20s, {}, {}, c.for_child);
    EXPECT_EQ(end.how, ChildEnd::How::Exited) << c.name;
    EXPECT_EQ(end.code, 0) << c.name;
    EXPECT_EQ(end.output, c.output) << c.name;
  }
  set_variable("PLATFORM_TEST_VARIABLE", nullptr);
}

// Programs live under "Program Files" and in folders named in the user's language.
TEST_F(FileChecks, ProgramInAFolderWithSpacesAndAccentsRuns) {
  // The literal is split after \xbc because a hex escape takes all the hex digits that follow, and
  // the "be" of "ber" would be read as part of it. The name comes out as "Program Files über".
  const std::filesystem::path folder = folder_ / redact::platform::native_path(
                                                     "Program Files \xc3\xbc"
                                                     "ber");
  std::filesystem::create_directories(folder);
  const std::string program = redact::platform::utf8_path(
      folder / redact::platform::native_path(redact::platform::program_file_name("child")));
  // The copy keeps the permissions of the original, so it can be run where the system asks for an
  // execute bit.
  std::filesystem::copy_file(redact::platform::native_path(test_child()),
                             redact::platform::native_path(program));
  set_child_mode("echo");
  const ChildEnd end = redact::platform::run_child(program, "hello", 20s);
  EXPECT_EQ(end.how, ChildEnd::How::Exited);
  EXPECT_EQ(end.output, "hello");
}

}  // namespace

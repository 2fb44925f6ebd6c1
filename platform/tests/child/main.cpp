// A child for the tests of run_child, the same on every system: PLATFORM_TEST_CHILD_MODE says
// what it does.
//   echo          copies its standard input to its standard output
//   exit7         reads its input, then ends with exit status 7
//   crash         reads its input, then writes through a null pointer
//   silent        reads its input, then sleeps for a minute without a word
//   chatty        reads its input, then writes a line every 50 ms for as many seconds as the
//                 input says (three when it says none)
//   endless       writes a line every 50 ms until it is killed
//   ignore-input  ends at once, leaving its input unread
//   restart       writes "start" each time it starts, starts again with PLATFORM_TEST_VARIABLE
//                 set as the worker does, then writes the variable's value
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/processes.h"

namespace {

std::string read_all_input() {
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
  return text;
}

void write_lines_for(std::chrono::milliseconds how_long) {
  const auto end = std::chrono::steady_clock::now() + how_long;
  for (int line = 1; std::chrono::steady_clock::now() < end; ++line) {
    std::printf("line %d\n", line);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

[[noreturn]] void crash() {
  std::signal(SIGSEGV, SIG_DFL);  // past any handler a sanitizer installed
  // Both volatile: the compiler neither knows the pointer is null (and puts a trap of its own
  // in the write's place) nor drops a write that nothing reads.
  volatile int* volatile target = nullptr;
  *target = 1;
  std::abort();
}

}  // namespace

int main(int, char** argv) {
  // As the worker does: bytes as they are, and a crash without a dialog.
  redact::platform::prepare_child_process();
  const char* chosen = std::getenv("PLATFORM_TEST_CHILD_MODE");
  const std::string mode = chosen ? chosen : "";
  if (mode == "ignore-input") return 0;
  if (mode == "endless") write_lines_for(std::chrono::hours(1));
  if (mode == "restart") {
    std::fputs("start\n", stdout);
    std::fflush(stdout);  // before the start in place drops what is not written
    redact::platform::restart_with_variable("PLATFORM_TEST_VARIABLE", "by the child", argv);
    std::printf("%s\n", std::getenv("PLATFORM_TEST_VARIABLE"));
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const std::string input = read_all_input();
  if (mode == "echo") {
    std::fwrite(input.data(), 1, input.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (mode == "exit7") return 7;
  if (mode == "crash") crash();
  if (mode == "silent") std::this_thread::sleep_for(std::chrono::minutes(1));
  if (mode == "chatty") write_lines_for(std::chrono::seconds(input.empty() ? 3 : std::stoi(input)));
  return mode == "silent" || mode == "chatty" ? 0 : 2;
}

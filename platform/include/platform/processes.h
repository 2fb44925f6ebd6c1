#pragma once
// What the worker processes need of the operating system: starting, feeding, timing and
// reaping a child process, and telling one file from another.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace redact::platform {

struct ChildEnd {
  enum class How { Exited, Signalled, TimedOut };
  How how = How::Exited;
  int code = 0;        // the exit status, or the signal's number (on Windows, the crash's code)
  std::string output;  // everything the child wrote to its standard output
};

// Hears each piece of the child's standard output as it arrives, on the thread of run_child.
using OutputListener = std::function<void(std::string_view piece)>;

// A variable of the child's environment, in place of any of that name it would inherit.
struct ChildVariable {
  std::string name, value;
};

// Runs `program` with `input` on its standard input and collects its standard output; its
// standard error is ours. The child inherits this process's environment with `variables` set
// in it. A child that writes nothing for `limit` is killed. Throws Error when the program
// cannot be started; what the listener throws ends the child and leaves run_child. A stop
// requested through `stop` kills the child and throws Stopped.
ChildEnd run_child(const std::string& program, const std::string& input,
                   std::chrono::milliseconds limit, const OutputListener& listener = {},
                   std::stop_token stop = {}, const std::vector<ChildVariable>& variables = {});

// A crash of a child (How::Signalled) as messages name it: "signal 11", or on Windows the
// exception's code, "exception 0xC0000005".
std::string crash_description(int code);

// True for a regular file that this process may run.
bool is_runnable_file(const std::string& path);

// This process's own id, as the child sees its parent.
long own_process_id();

// Which file a path names at this moment; nothing when it names none. A file renamed over
// another is a different file, even under the same name.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> file_identity(const std::string& path);

// In a child: ends this process when its parent ends, so that no worker outlives its batch.
// False when the parent `parent_id` has already gone.
bool end_with_parent(long parent_id);

// At the start of a program: when the variable `name` is unset, sets it to `value` and starts
// this program again in place with `argv`, for libraries that read it only as they load (a
// parent that sets it in the child's environment spares the child this second start). Where
// the system cannot start a program in place, or the restart fails, the variable is set for
// this process and it goes on.
void restart_with_variable(const char* name, const char* value, char** argv);

// At the start of a child program that run_child starts: its standard input and output carry
// bytes as they are (Windows would turn line feeds into CR LF), and a crash ends it at once
// rather than behind a dialog that waits for a user nobody told.
void prepare_child_process();

}  // namespace redact::platform

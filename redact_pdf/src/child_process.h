#pragma once
// Starting, feeding, timing and reaping a child process: the one platform-specific part of the
// worker processes (child_process_posix.cpp).
#include <chrono>
#include <string>

namespace redact {

struct ChildEnd {
  enum class How { Exited, Signalled, TimedOut };
  How how = How::Exited;
  int code = 0;        // the exit status, or the signal's number
  std::string output;  // everything the child wrote to its standard output
};

// Runs `program` with `input` on its standard input and collects its standard output; its
// standard error is ours. A child still running after `limit` is killed. Throws Error when the
// program cannot be started.
ChildEnd run_child(const std::string& program, const std::string& input,
                   std::chrono::milliseconds limit);

// The folder of the running program.
std::string running_program_folder();

// True for a regular file that this process may run.
bool is_runnable_file(const std::string& path);

// This process's own id, as the child sees its parent.
long own_process_id();

// In a child: ends this process when its parent ends, so that no worker outlives its batch.
// False when the parent `parent_id` has already gone.
bool end_with_parent(long parent_id);

}  // namespace redact

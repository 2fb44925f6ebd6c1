#pragma once
// Wall-clock timing in this process, and peak memory of a job run in a child process.
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The fastest of `repeats` runs (more for jobs that take well under a second); stops early
// once the runs took `budget_seconds`.
double best_seconds(const std::function<void()>& job, int repeats, double budget_seconds = 20);

// Runs this program again with args in a fresh child and returns the child's peak resident
// memory in KiB, which the child prints with print_peak_kib(). Throws when the child fails.
long child_peak_kib(const std::vector<std::string>& args, const std::string& scratch_file);

// A job run in a fresh child (this program started again with args): the seconds the child
// timed itself, its peak resident memory in KiB, and the rest of what it printed.
struct ChildRun {
  double seconds = 0;
  long peak_kib = 0;
  std::string note;
};
ChildRun timed_child(const std::vector<std::string>& args, const std::string& scratch_file);

// What a child of timed_child prints: seconds, then its peak memory, then the note.
void print_child_run(double seconds, const std::string& note);

// Prints this process's peak resident memory (VmHWM) in KiB to standard output. Read in the
// child itself: the rusage of a spawned child also counts the parent's memory before exec.
void print_peak_kib();

// "1.234 s"
std::string seconds_text(double seconds);

}  // namespace bench

/*
 * Times jobs in this process, and measures others in a child process that is this same program
 * started again with other arguments. The child writes its figures to standard output, which is
 * sent to a scratch file; the parent waits, reads the file back, deletes it and parses the text.
 * Nothing but the text links the two sides, so print_child_run and timed_child have to agree on
 * the order of the lines. A child that cannot start, fails or prints no figures reaches the caller
 * as an exception.
 */
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts exe with args (stdout to out_path when given) and waits; rusage of that child only.
int spawn_and_wait(const std::string& exe, const std::vector<std::string>& args,
                   const std::string& out_path, rusage* usage) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out_path.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + exe);
  int status = 0;
  if (wait4(pid, &status, 0, usage) < 0) throw std::runtime_error("lost child " + exe);
  // A child ended by a signal gets the shell's form of status: SIGKILL (9) gives 137, so it cannot
  // pass for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs this program again with args; what it printed, once it ended well.
std::string child_output(const std::vector<std::string>& args, const std::string& scratch_file) {
  rusage usage{};
  const int status = spawn_and_wait("/proc/self/exe", args, scratch_file, &usage);
  std::ifstream in(scratch_file);
  const std::string output((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // Removed before the status is looked at, so that a failing child leaves no scratch file behind.
  std::remove(scratch_file.c_str());
  if (status != 0)
    throw std::runtime_error("measuring child failed with status " + std::to_string(status));
  return output;
}

}  // namespace

double best_seconds(const std::function<void()>& job, int repeats, double budget_seconds) {
  // Short jobs run more often: a single run of a few milliseconds is mostly noise.
  constexpr double kShortJobSeconds = 1.0;
  constexpr int kMostRuns = 20;
  double best = 0, total = 0;
  for (int i = 0; i < kMostRuns; ++i) {
    const auto start = Clock::now();
    job();
    const double t = since(start);
    best = i == 0 ? t : std::min(best, t);
    total += t;
    // A run in progress is not cut short, so even a budget of 0 gives one run.
    if (total >= budget_seconds) break;
    // With repeats 1, a job of 0.3 s still runs four times (1.2 s in total), while one of 5 s runs
    // once.
    if (i + 1 >= repeats && total >= kShortJobSeconds) break;
  }
  return best;
}

long child_peak_kib(const std::vector<std::string>& args, const std::string& scratch_file) {
  std::istringstream in(child_output(args, scratch_file));
  long kib = -1;
  in >> kib;
  if (kib <= 0) throw std::runtime_error("measuring child printed no peak memory");
  return kib;
}

ChildRun timed_child(const std::vector<std::string>& args, const std::string& scratch_file) {
  std::istringstream in(child_output(args, scratch_file));
  ChildRun run;
  in >> run.seconds >> run.peak_kib;
  // Checked before the note is read, since an empty note also puts the stream in a failed state
  // without being an error.
  if (!in || run.peak_kib <= 0) throw std::runtime_error("measuring child printed no figures");
  in >> std::ws;
  std::getline(in, run.note);
  return run;
}

void print_child_run(double seconds, const std::string& note) {
  std::cout << seconds << '\n';
  print_peak_kib();
  std::cout << note << '\n';
}

void print_peak_kib() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // stol skips the blanks after the colon and stops at the unit, so "VmHWM:   20480 kB" gives
      // 20480.
      std::cout << std::stol(line.substr(6)) << '\n';
      return;
    }
  }
}

std::string seconds_text(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f s", seconds);
  return buf;
}

}  // namespace bench

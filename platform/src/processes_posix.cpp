#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/processes.h"
#include "platform/errors.h"

extern char** environ;

namespace redact::platform {

namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Kills and reaps the child on every way out, also when collecting its output throws.
class RunningChild {
 public:
  explicit RunningChild(pid_t pid) : pid_(pid) {}
  ~RunningChild() {
    kill_now();
    wait_blocking();
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  // Never with a pid of 0 or -1, which would name a whole group or every process.
  void kill_now() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }

  // The wait status, or nothing while the child runs.
  std::optional<int> poll_status() {
    int status = 0;
    if (pid_ <= 0) return status;
    pid_t got;
    do got = waitpid(pid_, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) return std::nullopt;
    pid_ = -1;
    return status;
  }

  int wait_blocking() {
    int status = 0;
    if (pid_ <= 0) return status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

[[noreturn]] void cannot_start(const std::string& program, int error) {
  throw Error("cannot start the worker program " + program + ": " + std::strerror(error));
}

// How long one poll may wait: until the deadline, and short enough that a stop is heard at once.
int milliseconds_until(Clock::time_point deadline, const std::stop_token& stop) {
  const long long most = stop.stop_possible() ? 50 : 1000;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), most));
}

bool names_variable(const char* entry, const std::string& name) {
  return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// This process's environment with `variables` in place of any of the same names.
std::vector<std::string> child_environment(const std::vector<ChildVariable>& variables) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const bool replaced =
        std::any_of(variables.begin(), variables.end(),
                    [&](const ChildVariable& v) { return names_variable(*entry, v.name); });
    if (!replaced) entries.emplace_back(*entry);
  }
  for (const ChildVariable& variable : variables)
    entries.push_back(variable.name + "=" + variable.value);
  return entries;
}

pid_t spawn(const std::string& program, int input_fd, int output_fd,
            const std::vector<ChildVariable>& variables) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  std::vector<std::string> entries;
  std::vector<char*> environment;
  if (!variables.empty()) {
    entries = child_environment(variables);
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
  }
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv,
                                variables.empty() ? environ : environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) cannot_start(program, error);
  return pid;
}

ChildEnd ended(int status) {
  ChildEnd end;
  if (WIFSIGNALED(status)) {
    end.how = ChildEnd::How::Signalled;
    end.code = WTERMSIG(status);
  } else {
    end.code = WEXITSTATUS(status);
  }
  return end;
}

}  // namespace

ChildEnd run_child(const std::string& program, const std::string& input,
                   std::chrono::milliseconds limit, const OutputListener& listener,
                   std::stop_token stop, const std::vector<ChildVariable>& variables) {
  // The limit runs from the child's last word: a worker that reports each page it finishes is
  // alive however long its file takes.
  Clock::time_point deadline = Clock::now() + limit;
  // The input goes through a socket, whose send can refuse a child that is gone without
  // raising SIGPIPE in this process. Every end is close-on-exec, so that children started by
  // other threads at the same time do not hold them open.
  int input_pair[2], output_pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input_pair) != 0)
    cannot_start(program, errno);
  Descriptor input_ours(input_pair[0]), input_theirs(input_pair[1]);
  if (pipe2(output_pair, O_CLOEXEC) != 0) cannot_start(program, errno);
  Descriptor output_ours(output_pair[0]), output_theirs(output_pair[1]);

  RunningChild child(spawn(program, input_theirs.get(), output_theirs.get(), variables));
  input_theirs.reset();
  output_theirs.reset();
  fcntl(input_ours.get(), F_SETFL, O_NONBLOCK);
  fcntl(output_ours.get(), F_SETFL, O_NONBLOCK);

  std::string output;
  std::size_t sent = 0;
  if (input.empty()) input_ours.reset();
  bool timed_out = false;
  while (output_ours.open()) {
    // The child is killed and reaped on the way out.
    if (stop.stop_requested()) throw Stopped();
    if (Clock::now() >= deadline) {
      timed_out = true;
      break;
    }
    pollfd fds[2] = {{output_ours.get(), POLLIN, 0}, {input_ours.get(), POLLOUT, 0}};
    const nfds_t count = input_ours.open() ? 2 : 1;
    if (poll(fds, count, milliseconds_until(deadline, stop)) < 0 && errno != EINTR)
      throw Error(std::string("cannot watch the worker process: ") + std::strerror(errno));
    if (count == 2 && fds[1].revents != 0) {
      const ssize_t n = send(input_ours.get(), input.data() + sent, input.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<std::size_t>(n);
      // A child that stopped reading is told by its exit status, not here.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) input_ours.reset();
    }
    if (fds[0].revents != 0) {
      char buffer[65536];
      const ssize_t n = read(output_ours.get(), buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        deadline = Clock::now() + limit;
        if (listener) listener(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) output_ours.reset();
    }
  }
  // A child that closed its output may still take its time to end.
  while (!timed_out) {
    if (const auto status = child.poll_status()) {
      ChildEnd end = ended(*status);
      end.output = std::move(output);
      return end;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  child.kill_now();
  child.wait_blocking();
  ChildEnd end;
  end.how = ChildEnd::How::TimedOut;
  return end;
}

std::string crash_description(int code) { return "signal " + std::to_string(code); }

bool is_runnable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

long own_process_id() { return static_cast<long>(getpid()); }

bool end_with_parent(long parent_id) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that ended before the line above sent no signal; the child now has another one.
  return static_cast<long>(getppid()) == parent_id;
}

void prepare_child_process() {}

void restart_with_variable(const char* name, const char* value, char** argv) {
  if (std::getenv(name) || setenv(name, value, 1) != 0) return;
  execv("/proc/self/exe", argv);
}

}  // namespace redact::platform

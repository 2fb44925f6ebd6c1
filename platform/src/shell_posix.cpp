#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/shell.h"

extern char** environ;

namespace redact::platform {

bool ask_desktop_to_open(const std::string& folder, OpenFailure failed_later) {
  std::string program = "xdg-open", argument = folder;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The file manager outlives this call; its starter is reaped when it ends, and an exit status
  // other than 0 (xdg-open's 3: no tool to open it with, 4: the action failed) is a failure.
  std::thread([pid, failed_later = std::move(failed_later)] {
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    const bool opened = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened && failed_later) failed_later();
  }).detach();
  return true;
}

}  // namespace redact::platform

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "file_steps.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace redact::platform {

namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

void flush_folder_of(const std::string& path) {
  const std::filesystem::path folder = native_path(path).parent_path();
  flush_to_disk(folder.empty() ? "." : utf8_path(folder));
}

}  // namespace

std::string create_temporary_beside(const std::string& target) {
  for (;;) {
    const std::string name = temporary_name_beside(target, random_tag());
    // 0666 less the creation mask: the permissions any new file of the user's gets.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) fail("cannot write file", target, last_error());
  }
}

std::string read_file_whole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot read file", path, last_error());
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // A folder opens, and only fails here.
      const std::error_code error = last_error();
      ::close(fd);
      fail("cannot read file", path, error);
    }
  }
  ::close(fd);
  return bytes;
}

bool flush_to_disk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

void move_over(const std::string& from, const std::string& target) {
  if (!flush_to_disk(from)) fail("cannot write file", target, last_error());
  if (std::rename(from.c_str(), target.c_str()) != 0)
    fail("cannot replace file", target, last_error());
  // The rename itself lasts only once the folder is on disk; a failure here loses nothing.
  flush_folder_of(target);
}

bool create_file_if_absent(const std::string& target, std::string_view bytes) {
  const std::string temp = temporary_holding(target, bytes);
  // A hard link never replaces an entry, even one that appeared a moment ago.
  bool created = ::link(temp.c_str(), target.c_str()) == 0;
  std::error_code error;
  if (!created && errno != EEXIST) {
    // File systems without hard links: a rename, checked just before.
    std::error_code probe;
    if (std::filesystem::symlink_status(native_path(target), probe).type() ==
        std::filesystem::file_type::not_found) {
      created = std::rename(temp.c_str(), target.c_str()) == 0;
      if (!created) error = last_error();
    }
  }
  std::error_code ignored;
  std::filesystem::remove(native_path(temp), ignored);
  if (error) fail("cannot create file", target, error);
  if (created) flush_folder_of(target);
  return created;
}

}  // namespace redact::platform

#include <fcntl.h>
#include <sys/stat.h>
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

TemporaryFile::TemporaryFile(const std::string& target) : target_(target), handle_(-1) {
  for (;;) {
    path_ = temporary_name_beside(target, random_tag());
    // 0666 less the creation mask: the permissions any new file of the user's gets.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      handle_ = fd;
      return;
    }
    if (errno != EEXIST) fail("cannot write file", target, last_error());
  }
}

TemporaryFile::~TemporaryFile() {
  ::close(static_cast<int>(handle_));
  if (!placed_) ::unlink(path_.c_str());
}

void TemporaryFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      fail("cannot write file", target_,
           written < 0 ? last_error() : std::make_error_code(std::errc::io_error));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TemporaryFile::seek(std::uint64_t position) {
  if (::lseek(static_cast<int>(handle_), static_cast<off_t>(position), SEEK_SET) < 0)
    fail("cannot write file", target_, last_error());
}

std::uint64_t TemporaryFile::position() const {
  const off_t at = ::lseek(static_cast<int>(handle_), 0, SEEK_CUR);
  if (at < 0) fail("cannot write file", target_, last_error());
  return static_cast<std::uint64_t>(at);
}

std::uint64_t TemporaryFile::size() const {
  struct stat facts {};
  if (::fstat(static_cast<int>(handle_), &facts) != 0)
    fail("cannot read file", target_, last_error());
  return static_cast<std::uint64_t>(facts.st_size);
}

std::size_t TemporaryFile::read_at(std::uint64_t offset, char* bytes, std::size_t count) const {
  for (;;) {
    const ssize_t got =
        ::pread(static_cast<int>(handle_), bytes, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail("cannot read file", target_, last_error());
  }
}

void TemporaryFile::flush() {
  if (::fsync(static_cast<int>(handle_)) != 0) fail("cannot write file", target_, last_error());
}

void TemporaryFile::move_into_place() {
  flush();
  if (std::rename(path_.c_str(), target_.c_str()) != 0)
    fail("cannot replace file", target_, last_error());
  placed_ = true;
  // A rename goes by name: should someone have put another file under the temporary name, the
  // target is not this file, and that is said rather than taken for a success.
  struct stat ours = {};
  struct stat named = {};
  if (::fstat(static_cast<int>(handle_), &ours) != 0 || ::stat(target_.c_str(), &named) != 0 ||
      ours.st_dev != named.st_dev || ours.st_ino != named.st_ino)
    fail("cannot replace file: another file took the temporary's place", target_,
         std::make_error_code(std::errc::operation_not_permitted));
  // The rename itself lasts only once the folder is on disk; a failure here loses nothing.
  flush_folder_of(target_);
}

bool TemporaryFile::take_name_if_absent() {
  flush();
  // A hard link never replaces an entry, even one that appeared a moment ago.
  bool created = ::link(path_.c_str(), target_.c_str()) == 0;
  if (!created && errno != EEXIST) {
    // File systems without hard links: a rename, checked just before.
    std::error_code probe;
    if (std::filesystem::symlink_status(native_path(target_), probe).type() !=
        std::filesystem::file_type::not_found)
      return false;
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
      fail("cannot create file", target_, last_error());
    placed_ = true;
  }
  if (created || placed_) flush_folder_of(target_);
  return created || placed_;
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

}  // namespace redact::platform

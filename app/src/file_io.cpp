#include "file_io.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "inkveil/settings.h"
#include "path_text.h"

namespace inkveil {

namespace fs = std::filesystem;

namespace {

// A fresh name beside target, so that the rename or link stays within one file system.
fs::path sibling_temp_name(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char tag[17];
  const auto value = random();
  for (int i = 0; i < 16; ++i) tag[i] = "0123456789abcdef"[(value >> (4 * i)) & 0xf];
  tag[16] = '\0';
  fs::path name = target;
  name.replace_filename(u8"." + target.filename().u8string() + u8"." +
                        std::u8string(tag, tag + 16) + u8".tmp");
  return name;
}

[[noreturn]] void fail(const char* what, const fs::path& path, std::error_code ec) {
  throw fs::filesystem_error(what, path, ec);
}

// Asks the system to put the entry's data on the disk; false when it could not.
bool flush_to_disk(const fs::path& path) {
#ifdef _WIN32
  const int fd = _wopen(path.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return false;
  const bool flushed = _commit(fd) == 0;
  _close(fd);
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
#endif
  return flushed;
}

fs::path write_temp_beside(const fs::path& target, const std::string& bytes) {
  const fs::path temp = sibling_temp_name(target);
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  // Failures name the target: the temporary name means nothing to the reader.
  if (!out) fail("cannot write file", target, std::error_code(errno, std::generic_category()));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // On disk before it takes the name: after a crash the name must not hold an empty file.
  if (!out || !flush_to_disk(temp)) {
    const std::error_code ec(errno ? errno : EIO, std::generic_category());
    std::error_code ignored;
    fs::remove(temp, ignored);
    fail("cannot write file", target, ec);
  }
  return temp;
}

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(fs_path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

void replace_file(const std::string& path, const std::string& bytes) {
  const fs::path target = fs_path(path);
  const fs::path temp = write_temp_beside(target, bytes);
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    fail("cannot replace file", target, ec);
  }
#ifndef _WIN32
  // The rename itself lasts only once the folder is on disk; a failure here loses nothing.
  flush_to_disk(target.parent_path().empty() ? fs::path(".") : target.parent_path());
#endif
}

bool create_file_whole(const std::string& path, const std::string& bytes) {
  const fs::path target = fs_path(path);
  const fs::path temp = write_temp_beside(target, bytes);
  std::error_code ec;
  // A hard link never replaces an entry that appeared since the caller looked.
  fs::create_hard_link(temp, target, ec);
  bool created = !ec;
  if (ec) {
    std::error_code probe;
    if (fs::symlink_status(target, probe).type() == fs::file_type::not_found) {
      // File systems without hard links: a rename, checked just before.
      ec.clear();
      fs::rename(temp, target, ec);
      created = !ec;
    } else {
      ec.clear();
    }
  }
  std::error_code ignored;
  fs::remove(temp, ignored);
  if (ec) fail("cannot create file", target, ec);
  return created;
}

}  // namespace inkveil

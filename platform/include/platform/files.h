#pragma once
// Writing files so that a crash, a reader or a second writer never sees half of one. Paths are
// UTF-8. Failures throw std::filesystem::filesystem_error naming the file the caller asked for,
// never a temporary name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace redact::platform {

// True when something is there under the name; an entry that cannot even be examined counts
// as missing, like one that is not there.
bool entry_exists(const std::string& path);

// The whole content of a file. Readers and replace_file_whole may meet: on Windows a file being
// replaced cannot be opened for a moment, and reading waits for that moment to pass.
std::string read_file_whole(const std::string& path);

// A new, empty file beside `target` (same folder, so that moving it there is one step), named
// "." + target's file name + "." + six letters or digits, with the permissions a new file
// usually gets; never a file that was already there. It is written and read only through the
// descriptor it was created with, never opened again by name, so that nobody who may write in
// the folder can slip another file in between, and gets target's name by move_into_place. Until
// then it is removed when the object goes. Failures throw filesystem_error naming target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& target() const { return target_; }

  // Writes at the position, which moves past what was written.
  void write(std::string_view bytes);
  void seek(std::uint64_t position);
  std::uint64_t position() const;
  std::uint64_t size() const;
  // Up to `count` bytes from `offset` (fewer at the end, none past it), for any number of threads
  // at once once writing is done.
  std::size_t read_at(std::uint64_t offset, char* bytes, std::size_t count) const;
  // Asks the system to put the data on the disk.
  void flush();
  // On the disk, then named target, replacing whatever is there in one step: a reader opens
  // either the old file or this one.
  void move_into_place();
  // On the disk, then named target only when no entry has that name, in one step; false when the
  // name was taken, and the entry there is untouched.
  bool take_name_if_absent();

 private:
  std::string target_;
  std::string path_;
  std::intptr_t handle_;
  bool placed_ = false;
};

// True for the names TemporaryFile gives for `target`'s file name.
bool is_temporary_name_of(std::string_view name, std::string_view target_file_name);

// Asks the system to put the file's (or folder's) data on the disk; false when it could not.
bool flush_to_disk(const std::string& path);

// Writes `bytes` as the whole new content of `target`, through a TemporaryFile. On failure
// `target` is as it was and no temporary is left.
void replace_file_whole(const std::string& target, std::string_view bytes);

// Writes `bytes` as `target` only when no entry has that name, in one step: of several writers
// racing, exactly one creates it. False when the name was taken; the entry there is untouched.
bool create_file_if_absent(const std::string& target, std::string_view bytes);

}  // namespace redact::platform

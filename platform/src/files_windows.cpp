/*
 * Implements TemporaryFile and the whole-file calls on Win32 handles. A TemporaryFile keeps the
 * handle it was created with until its destructor, and writing, reading, renaming and removal all
 * go through it. Both ways of naming the file flush first, then rename, and set placed_ on
 * success, which tells the destructor to keep the file. Renames and opening for reading are
 * retried through until_not_held, since other programs may hold a file briefly.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "file_steps.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace redact::platform {

namespace {

// A reader that opened the file without sharing its deletion (most do), a virus scanner or an
// indexer holds a file for moments; a move over it is refused meanwhile and succeeds soon after.
bool held_for_a_moment(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// A refusal that does not pass, such as missing permission, is therefore reported only after about
// this long.
constexpr auto kHeldFor = std::chrono::seconds(5);

// Runs `step` (true when it succeeded) again while the file is only held for a moment; the
// last error, or ERROR_SUCCESS.
template <typename Step>
DWORD until_not_held(Step step) {
  const auto give_up = std::chrono::steady_clock::now() + kHeldFor;
  auto pause = std::chrono::milliseconds(1);
  while (!step()) {
    // Read straight after the failed step, before another system call can replace it.
    const DWORD error = GetLastError();
    if (!held_for_a_moment(error) || std::chrono::steady_clock::now() >= give_up) return error;
    std::this_thread::sleep_for(pause);
    // The waits grow as 1, 2, 4, 8, 16, 32 and then 50 ms, so a short hold costs little and a long
    // one is not polled hard.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return ERROR_SUCCESS;
}

// Owns a handle for one scope, so that read_file_whole closes it on return and on a throw alike.
// Copying is barred because two owners would close the same handle twice.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle) : handle_(handle) {}
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// These are Win32 codes, not errno values, hence the system category.
std::error_code system_error_code(DWORD error) {
  return std::error_code(static_cast<int>(error), std::system_category());
}

}  // namespace

namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Renames the open file by its handle, not by its name: what gets the name is this file.
DWORD rename_by_handle(HANDLE file, const std::string& target, bool replace) {
  const std::wstring name = native_path(target).native();
  // The structure ends in an array that the name overruns, so both share one allocation: a name of
  // 10 characters adds 20 bytes.
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  // Counted in bytes, not characters, and without a terminating zero.
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  return until_not_held([&] {
    return SetFileInformationByHandle(file, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
  });
}

}  // namespace

// Draws names until one is free: CREATE_NEW refuses an existing file, and only that refusal leads
// to another tag. DELETE access is asked for because renaming and removing by handle both need it.
TemporaryFile::TemporaryFile(const std::string& target)
    : target_(target), handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  for (;;) {
    path_ = temporary_name_beside(target, random_tag());
    // Readers may look; nobody else may write, rename or remove it while it is held.
    const HANDLE file =
        CreateFileW(native_path(path_).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS) fail("cannot write file", target, system_error_code(error));
  }
}

TemporaryFile::~TemporaryFile() {
  // The mark for deletion needs the open handle, so it comes before closing; the file disappears
  // once the handle is closed.
  if (!placed_) {
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(handle_of(handle_), FileDispositionInfo, &gone, sizeof gone);
  }
  CloseHandle(handle_of(handle_));
}

void TemporaryFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so large content goes in pieces of at most 1 GiB: 2.5 GiB takes
    // at least three calls.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_of(handle_), bytes.data(), piece, &written, nullptr) || written == 0)
      fail("cannot write file", target_, system_error_code(GetLastError()));
    // Advances by what was really written, so a partial write is continued rather than skipped.
    bytes.remove_prefix(written);
  }
}

void TemporaryFile::seek(std::uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(handle_of(handle_), to, nullptr, FILE_BEGIN))
    fail("cannot write file", target_, system_error_code(GetLastError()));
}

std::uint64_t TemporaryFile::position() const {
  // Moving by zero from the current position changes nothing and reports where it is.
  LARGE_INTEGER none{}, at{};
  if (!SetFilePointerEx(handle_of(handle_), none, &at, FILE_CURRENT))
    fail("cannot write file", target_, system_error_code(GetLastError()));
  return static_cast<std::uint64_t>(at.QuadPart);
}

std::uint64_t TemporaryFile::size() const {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(handle_of(handle_), &bytes))
    fail("cannot read file", target_, system_error_code(GetLastError()));
  return static_cast<std::uint64_t>(bytes.QuadPart);
}

std::size_t TemporaryFile::read_at(std::uint64_t offset, char* bytes, std::size_t count) const {
  OVERLAPPED at{};
  // The 64-bit offset travels in two halves: 5 GiB (0x140000000) gives Offset 0x40000000 and
  // OffsetHigh 1. The read starts there, whatever the handle's position.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // A request above 1 GiB is cut, so the caller must go by the returned count.
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!ReadFile(handle_of(handle_), bytes, piece, &got, &at)) {
    const DWORD error = GetLastError();
    // With an explicit offset, starting at or past the end is reported as this error, which here
    // means no bytes rather than a failure.
    if (error == ERROR_HANDLE_EOF) return 0;
    fail("cannot read file", target_, system_error_code(error));
  }
  return got;
}

void TemporaryFile::flush() {
  if (!FlushFileBuffers(handle_of(handle_)))
    fail("cannot write file", target_, system_error_code(GetLastError()));
}

void TemporaryFile::move_into_place() {
  // Content goes to disk before the name does; otherwise a crash could leave target naming data
  // that was never stored.
  flush();
  const DWORD error = rename_by_handle(handle_of(handle_), target_, true);
  if (error != ERROR_SUCCESS) fail("cannot replace file", target_, system_error_code(error));
  // Set only after the rename worked: when fail throws above, the destructor still deletes the
  // temporary.
  placed_ = true;
}

bool TemporaryFile::take_name_if_absent() {
  flush();
  const DWORD error = rename_by_handle(handle_of(handle_), target_, false);
  if (error == ERROR_SUCCESS) {
    placed_ = true;
    return true;
  }
  // Either code means the name is taken. placed_ stays false, so the destructor removes the
  // temporary.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  fail("cannot create file", target_, system_error_code(error));
}

std::string read_file_whole(const std::string& path) {
  const std::wstring name = native_path(path).native();
  // A folder is refused at once: it too answers "access denied", which would be waited out.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // When the attributes cannot be read, the open below goes ahead and supplies the error to
  // report.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    fail("cannot read file", path, std::make_error_code(std::errc::is_a_directory));
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Sharing deletion too lets a writer replace the file while it is read.
  const DWORD error = until_not_held([&] {
    handle = CreateFileW(name.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE;
  });
  if (error != ERROR_SUCCESS) fail("cannot read file", path, system_error_code(error));
  // Takes over the handle only once it is valid; from here a failing read closes it too.
  const OpenFile file(handle);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
      fail("cannot read file", path, system_error_code(GetLastError()));
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

bool flush_to_disk(const std::string& path) {
  // FlushFileBuffers requires a handle with write access, though nothing is written here.
  const HANDLE file = CreateFileW(native_path(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  // The caller reads why it failed; closing must not overwrite that.
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return flushed;
}

}  // namespace redact::platform

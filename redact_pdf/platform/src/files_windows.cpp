#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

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

constexpr auto kHeldFor = std::chrono::seconds(5);

// Runs `step` (true when it succeeded) again while the file is only held for a moment; the
// last error, or ERROR_SUCCESS.
template <typename Step>
DWORD until_not_held(Step step) {
  const auto give_up = std::chrono::steady_clock::now() + kHeldFor;
  auto pause = std::chrono::milliseconds(1);
  while (!step()) {
    const DWORD error = GetLastError();
    if (!held_for_a_moment(error) || std::chrono::steady_clock::now() >= give_up) return error;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return ERROR_SUCCESS;
}

DWORD move_file(const std::string& from, const std::string& target, DWORD flags) {
  const std::wstring source = native_path(from).native();
  const std::wstring destination = native_path(target).native();
  return until_not_held(
      [&] { return MoveFileExW(source.c_str(), destination.c_str(), flags) != 0; });
}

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

std::error_code system_error_code(DWORD error) {
  return std::error_code(static_cast<int>(error), std::system_category());
}

}  // namespace

std::string create_temporary_beside(const std::string& target) {
  for (;;) {
    const std::string name = temporary_name_beside(target, random_tag());
    const HANDLE file = CreateFileW(native_path(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return name;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS) fail("cannot write file", target, system_error_code(error));
  }
}

std::string read_file_whole(const std::string& path) {
  const std::wstring name = native_path(path).native();
  // A folder is refused at once: it too answers "access denied", which would be waited out.
  const DWORD attributes = GetFileAttributesW(name.c_str());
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
  const OpenFile file(handle);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
      fail("cannot read file", path, system_error_code(GetLastError()));
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

bool flush_to_disk(const std::string& path) {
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

void move_over(const std::string& from, const std::string& target) {
  if (!flush_to_disk(from)) fail("cannot write file", target, system_error_code(GetLastError()));
  // Write-through: the call returns once the new name is on the disk.
  const DWORD error = move_file(from, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (error != ERROR_SUCCESS) fail("cannot replace file", target, system_error_code(error));
}

bool create_file_if_absent(const std::string& target, std::string_view bytes) {
  const std::string temp = temporary_holding(target, bytes);
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken, in one step.
  const DWORD error = move_file(temp, target, MOVEFILE_WRITE_THROUGH);
  if (error == ERROR_SUCCESS) return true;
  std::error_code ignored;
  std::filesystem::remove(native_path(temp), ignored);
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  fail("cannot create file", target, system_error_code(error));
}

}  // namespace redact::platform

#include "platform/shell.h"

#include <filesystem>
#include <mutex>

#include "platform/paths.h"

namespace redact::platform {

// The desktop's own way, in shell_posix.cpp or shell_windows.cpp.
bool ask_desktop_to_open(const std::string& folder, OpenFailure failed_later);

namespace {

std::mutex opener_lock;
FolderOpener test_opener;

}  // namespace

void set_folder_opener(FolderOpener opener) {
  const std::scoped_lock hold(opener_lock);
  test_opener = std::move(opener);
}

bool open_folder(const std::string& folder, OpenFailure failed_later) {
  // Some desktops report success for any folder and then fail where nobody sees it.
  std::error_code error;
  if (!std::filesystem::is_directory(native_path(folder), error)) return false;
  const std::string whole = utf8_path(std::filesystem::absolute(native_path(folder), error));
  if (error) return false;
  FolderOpener opener;
  {
    const std::scoped_lock hold(opener_lock);
    opener = test_opener;
  }
  return opener ? opener(whole) : ask_desktop_to_open(whole, std::move(failed_later));
}

}  // namespace redact::platform

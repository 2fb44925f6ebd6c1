#include <windows.h>
// After windows.h, on which it builds.
#include <shellapi.h>

#include <filesystem>
#include <string>

#include "platform/shell.h"
#include "wide_text.h"

namespace redact::platform {

// ShellExecute answers at once: nothing fails later.
bool ask_desktop_to_open(const std::string& folder, OpenFailure) {
  // Explorer is not given the \\?\ long form, which it does not take everywhere.
  const std::wstring path = std::filesystem::path(wide(folder)).make_preferred().native();
  // ShellExecute's own value: greater than 32 when it succeeded.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"explore", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace redact::platform

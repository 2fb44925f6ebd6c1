#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/paths.h"

namespace redact::platform {

bool ask_desktop_to_open(const std::string& folder) {
  const std::wstring path = native_path(folder).native();
  // ShellExecute's own value: greater than 32 when it succeeded.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"explore", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace redact::platform

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "wide_text.h"

namespace redact::platform {

namespace {

// The classic calls stop at MAX_PATH (260) characters, the terminating one included; a folder
// must leave room for an 8.3 name inside it, hence the margin.
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

constexpr std::wstring_view kLongForm = L"\\\\?\\";
constexpr std::wstring_view kLongUncForm = L"\\\\?\\UNC\\";

}  // namespace

std::filesystem::path native_path(std::string_view utf8) {
  std::wstring path = wide(utf8);
  if (path.size() < kClassicLimit || path.starts_with(kLongForm)) return path;
  // The long form is taken as it is written: no "..", no "/", no relative parts.
  const auto normal = [](std::wstring_view text) {
    return std::filesystem::path(text).lexically_normal().make_preferred().native();
  };
  // A share (\\server\share\...), which the standard library does not see as absolute.
  const bool share = path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') &&
                     (path[1] == L'\\' || path[1] == L'/');
  if (share) return std::wstring(kLongUncForm) + normal(std::wstring_view(path).substr(2));
  std::filesystem::path whole(path);
  if (!whole.is_absolute()) return whole;
  return std::wstring(kLongForm) + normal(path);
}

std::string utf8_path(const std::filesystem::path& path) {
  std::wstring_view text = path.native();
  if (text.starts_with(kLongUncForm)) return "\\\\" + narrow(text.substr(kLongUncForm.size()));
  if (text.starts_with(kLongForm)) text.remove_prefix(kLongForm.size());
  return narrow(text);
}

std::optional<std::string> environment_variable(const char* name) {
  // The narrow environment is in the ANSI code page, which cannot hold every folder name.
  const std::wstring wide_name = wide(name);
  // An empty variable gives 0 too, and leaves the last error as it was.
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  value.resize(length);
  return narrow(value);
}

std::string home_folder() {
  if (auto profile = environment_variable("USERPROFILE"); profile && !profile->empty())
    return *profile;
  const auto drive = environment_variable("HOMEDRIVE");
  const auto path = environment_variable("HOMEPATH");
  if (drive && path) return *drive + *path;
  return {};
}

std::string running_program_folder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return ".";
    if (length < buffer.size()) {
      const std::filesystem::path self(std::wstring(buffer.data(), length));
      return utf8_path(self.parent_path());
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string program_file_name(std::string_view name) { return std::string(name) + ".exe"; }

char path_separator() { return '\\'; }

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

std::string installed_data_folder(std::string_view, std::string_view beside_program) {
  return join_path(running_program_folder(), beside_program);
}

}  // namespace redact::platform

/*
 * Answers the path questions for POSIX systems, where UTF-8 texts need no long form and "/" alone
 * separates. Values come from the environment, the password database and /proc.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace redact::platform {

std::filesystem::path native_path(std::string_view utf8) {
  // The char8_t text tells the path class that the bytes are UTF-8, whatever the locale.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string home_folder() {
  // An empty HOME counts as unset and falls through to the user's password entry.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string running_program_folder() {
  // Receives the failure when the link cannot be read, which yields "." instead of an exception.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : utf8_path(self.parent_path());
}

std::string program_file_name(std::string_view name) { return std::string(name); }

char path_separator() { return '/'; }

bool is_path_separator(char c) { return c == '/'; }

std::string installed_data_folder(std::string_view system_folder, std::string_view) {
  return std::string(system_folder);
}

}  // namespace redact::platform

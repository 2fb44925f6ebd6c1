#pragma once
// Paths are UTF-8 texts throughout Inkveil. These turn them into what the system's own calls
// take (UTF-16 on Windows, with the long-path form where a path needs it) and back, and answer
// the few questions about places that differ between systems.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace redact::platform {

// The path the system calls take for a UTF-8 path. On Windows an absolute path too long for the
// classic calls gets the \\?\ form, which reaches any length.
std::filesystem::path native_path(std::string_view utf8);

// A path as UTF-8 text, without any \\?\ form that native_path added.
std::string utf8_path(const std::filesystem::path& path);

// An environment variable as UTF-8 text; nothing when it is unset.
std::optional<std::string> environment_variable(const char* name);

// The user's home folder; empty when the system reports none.
std::string home_folder();

// The folder of the running program; "." when the system cannot say.
std::string running_program_folder();

// The file name of a program called `name` ("name.exe" on Windows).
std::string program_file_name(std::string_view name);

// The separator that joins a folder and a name ('\\' on Windows), and whether c separates.
char path_separator();
bool is_path_separator(char c);

// `name` appended to `folder` with the separator; `name` alone when `folder` is empty.
std::string join_path(std::string_view folder, std::string_view name);

// The last component of a path; empty when the path ends with a separator.
std::string base_name(std::string_view path);

// Where data installed with the program lies: `system_folder` on POSIX systems, the folder
// `beside_program` in the program's own folder on Windows.
std::string installed_data_folder(std::string_view system_folder, std::string_view beside_program);

}  // namespace redact::platform

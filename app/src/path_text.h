#pragma once
// Paths are UTF-8 texts throughout the application; these helpers keep them so on every platform.
#include <filesystem>
#include <string>

namespace inkveil {

std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_path(const std::filesystem::path& path);

// name appended to folder with the platform's separator; name alone when folder is empty.
std::string join_path(const std::string& folder, const std::string& name);

// The last path component; empty when the path ends with a separator.
std::string base_name(const std::string& path);

}  // namespace inkveil

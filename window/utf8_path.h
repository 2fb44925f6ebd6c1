#pragma once
// Path texts in the window are UTF-8; std::filesystem needs to be told so on Windows.
#include <filesystem>
#include <string>

namespace inkveil {

inline std::filesystem::path utf8_path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_text(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// The last component, as the file table and the status line name a file.
inline std::string file_name_of(const std::string& text) {
  return path_text(utf8_path(text).filename());
}

inline bool path_exists(const std::string& text) {
  std::error_code ec;
  return std::filesystem::exists(utf8_path(text), ec);
}

}  // namespace inkveil

#pragma once
// Path texts in the window are UTF-8; the platform layer turns them into the system's paths.
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"

namespace inkveil {

inline std::filesystem::path utf8_path(const std::string& text) {
  return redact::platform::native_path(text);
}

inline std::string path_text(const std::filesystem::path& path) {
  return redact::platform::utf8_path(path);
}

// The last component, as the file table and the status line name a file.
inline std::string file_name_of(const std::string& text) {
  return path_text(utf8_path(text).filename());
}

inline bool path_exists(const std::string& text) { return redact::platform::entry_exists(text); }

}  // namespace inkveil

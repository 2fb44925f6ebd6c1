#include "path_text.h"

#include <string_view>

namespace inkveil {

namespace {
#ifdef _WIN32
constexpr std::string_view SEPARATORS = "\\/";
constexpr char SEPARATOR = '\\';
#else
constexpr std::string_view SEPARATORS = "/";
constexpr char SEPARATOR = '/';
#endif
}  // namespace

std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (SEPARATORS.find(folder.back()) != std::string_view::npos) return folder + name;
  return folder + SEPARATOR + name;
}

std::string base_name(const std::string& path) {
  const auto cut = path.find_last_of(SEPARATORS);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace inkveil

#include "file_io.h"

#include <filesystem>

#include "inkveil/settings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace inkveil {

std::optional<std::string> read_whole_file(const std::string& path) {
  try {
    return redact::platform::read_file_whole(path);
  } catch (const std::filesystem::filesystem_error&) {
    return std::nullopt;
  }
}

void replace_file(const std::string& path, const std::string& bytes) {
  redact::platform::replace_file_whole(path, bytes);
}

bool create_file_whole(const std::string& path, const std::string& bytes) {
  return redact::platform::create_file_if_absent(path, bytes);
}

}  // namespace inkveil

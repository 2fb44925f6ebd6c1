#include "file_io.h"

#include <fstream>

#include "inkveil/settings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace inkveil {

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(redact::platform::native_path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

void replace_file(const std::string& path, const std::string& bytes) {
  redact::platform::replace_file_whole(path, bytes);
}

bool create_file_whole(const std::string& path, const std::string& bytes) {
  return redact::platform::create_file_if_absent(path, bytes);
}

}  // namespace inkveil

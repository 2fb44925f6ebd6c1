// The portability check must refuse this file: fsync is a POSIX call that Windows lacks.
#include <fcntl.h>

#include "platform/files.h"

namespace redact::platform {

bool flush_to_disk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool flushed = fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

}  // namespace redact::platform

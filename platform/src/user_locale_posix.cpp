#include <cstdlib>

#include "platform/user_locale.h"

namespace redact::platform {

std::string user_locale_name() {
  // The precedence that setlocale(LC_CTYPE, "") applies, read without changing the process.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

}  // namespace redact::platform

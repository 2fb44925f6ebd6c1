#include "platform/console.h"

namespace redact::platform {

// A POSIX terminal shows the bytes it is given.
void use_utf8_console() {}

}  // namespace redact::platform

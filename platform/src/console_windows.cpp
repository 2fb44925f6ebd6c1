/*
 * Switches the attached console's output code page to UTF-8.
 */
#include <windows.h>

#include "platform/console.h"

namespace redact::platform {

void use_utf8_console() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace redact::platform

#pragma once
#include <string>

namespace redact::platform {

// The name of the locale that the process would take from the user for character handling
// ("he_IL.UTF-8" on POSIX systems, "he-IL" on Windows); empty when the system names none.
// The process's own locale is left as it is.
std::string user_locale_name();

}  // namespace redact::platform

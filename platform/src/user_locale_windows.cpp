/*
 * Reads the user's default locale from Windows and returns its name narrowed.
 */
#include <windows.h>

#include "platform/user_locale.h"
#include "wide_text.h"

namespace redact::platform {

std::string user_locale_name() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  // The count includes the terminator, so 0 means failure, giving an empty name.
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  return narrow(name);
}

}  // namespace redact::platform

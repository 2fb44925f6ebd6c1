#pragma once
// UTF-8 and the UTF-16 of Windows' own calls.
#include <string>
#include <string_view>

namespace redact::platform {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace redact::platform

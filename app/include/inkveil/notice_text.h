#pragma once
// The engine's notices of a copy ("page 2: ...") as the window says them, in the user's
// language.
#include <string>

namespace inkveil {

// A notice of a shape the window knows, in the current language; any other as the engine gave
// it, with the command line's option named as the window's choice.
std::string notice_text(const std::string& notice);

}  // namespace inkveil

#pragma once

namespace redact::platform {

// Makes the console show the program's UTF-8 output as text (Windows' consoles take it in their
// own code page otherwise). A console that refuses is left as it was.
void use_utf8_console();

}  // namespace redact::platform

#pragma once

namespace redact {

// The engine's version, as the command line's --version prints it.
inline constexpr const char* ENGINE_VERSION = "2.2";

}  // namespace redact

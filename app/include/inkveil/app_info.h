#pragma once
#include <string>

namespace inkveil {

inline constexpr const char* APP = "Inkveil";
inline constexpr const char* VERSION = "2.2";

// The application folder (created with its parents when missing; failures ignored).
std::string appdata_dir();

// Fixed once by init_paths() at program start; later changes of APPDATA do not move them.
void init_paths();
const std::string& CONFIG_PATH();
const std::string& STOPLIST_PATH();

}  // namespace inkveil

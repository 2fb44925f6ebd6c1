#pragma once
#include <string>

namespace inkveil {

inline constexpr const char* APP = "Inkveil";
inline constexpr const char* VERSION = "2.2";

// The line end of the text files the application writes.
#ifdef _WIN32
inline constexpr const char* LINE_END = "\r\n";
#else
inline constexpr const char* LINE_END = "\n";
#endif

// The application folder (created with its parents when missing; failures ignored).
std::string appdata_dir();

// Fixed once by init_paths() at program start; later changes of APPDATA do not move them.
// The accessors fix them on first use when init_paths() has not run yet.
void init_paths();
const std::string& CONFIG_PATH();
const std::string& STOPLIST_PATH();
// The pattern terms, beside the stoplist: "patterns.txt". An absent file means no patterns.
const std::string& PATTERNS_PATH();

}  // namespace inkveil

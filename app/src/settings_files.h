#pragma once
// The settings and stoplist operations on explicit paths; the public ones use the fixed paths.
#include <string>

#include "inkveil/settings.h"

namespace inkveil {

// The record a settings file's bytes hold; the empty record for anything else.
Settings parse_settings(const std::string& bytes);

Settings load_config_from(const std::string& path);
void save_config_to(const std::string& path, const Settings& cfg);
void ensure_stoplist_at(const std::string& stoplist_path, const std::string& legacy_path);

}  // namespace inkveil

#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace inkveil {

using Settings = nlohmann::ordered_json;  // keeps key order

extern const char* const STOPLIST_TEMPLATE;

// Never fails: any problem gives the empty record.
Settings load_config();
// Never fails; replaces the file whole (new file, then rename).
void save_config(const Settings& cfg);
// The exact text save_config writes.
std::string format_settings(const Settings& cfg);
// Makes sure the stoplist file exists; never fails, never replaces an existing file.
void ensure_stoplist();

// Writes bytes to path through a new file in the same folder renamed over it. Throws on failure.
void replace_file(const std::string& path, const std::string& bytes);

}  // namespace inkveil

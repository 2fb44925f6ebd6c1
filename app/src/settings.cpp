#include "inkveil/settings.h"

#include <filesystem>
#include <optional>

#include "file_io.h"
#include "inkveil/app_info.h"
#include "platform/paths.h"
#include "redact_pdf/terms.h"
#include "redact_pdf/text.h"
#include "settings_files.h"
#include "text_encoding.h"

namespace inkveil {

namespace fs = std::filesystem;

const char* const STOPLIST_TEMPLATE =
    "# Inkveil stoplist - one term per line, # = comment.\n"
    "# Terms with 4 characters or less are masked as WHOLE WORDS only.\n"
    "# Add here: client names, site names, project numbers, firm names,\n"
    "# designer names, addresses - everything that identifies the project.\n"
    "# Example:\n"
    "# Some Client Ltd\n"
    "# SITE-1234\n";

namespace {

// The text for a new stoplist: the legacy copy when there is one, else the template;
// nothing when the legacy file is there but unreadable.
std::optional<std::string> first_stoplist_text(const std::string& legacy_path) {
  std::error_code ec;
  if (!fs::exists(redact::platform::native_path(legacy_path), ec))
    return std::string(STOPLIST_TEMPLATE);
  std::optional<std::string> bytes = read_whole_file(legacy_path);
  if (!bytes || !redact::text::is_valid_utf8(*bytes)) return std::nullopt;
  std::string_view text = *bytes;
  if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
  return lf_line_ends(text);
}

}  // namespace

Settings parse_settings(const std::string& bytes) {
  // The parser would skip a byte-order mark; the settings file must not carry one.
  if (std::string_view(bytes).starts_with(BOM)) return Settings::object();
  Settings parsed = Settings::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return Settings::object();
  return parsed;
}

Settings load_config_from(const std::string& path) {
  const std::optional<std::string> bytes = read_whole_file(path);
  return bytes ? parse_settings(*bytes) : Settings::object();
}

void save_config_to(const std::string& path, const Settings& cfg) {
  try {
    replace_file(path, format_settings(cfg));
  } catch (...) {
    // Settings are a convenience: a lost write leaves the old file as it was.
  }
}

void ensure_stoplist_at(const std::string& stoplist_path, const std::string& legacy_path) {
  try {
    std::error_code ec;
    // Any entry, even a dangling link, or one that cannot be examined, is left alone.
    if (fs::symlink_status(redact::platform::native_path(stoplist_path), ec).type() !=
        fs::file_type::not_found)
      return;
    const std::optional<std::string> text = first_stoplist_text(legacy_path);
    if (text) create_file_whole(stoplist_path, platform_line_ends(*text));
  } catch (...) {
    // Without a stoplist file the batch masks only the title-block strips.
  }
}

Settings load_config() { return load_config_from(CONFIG_PATH()); }

void save_config(const Settings& cfg) { save_config_to(CONFIG_PATH(), cfg); }

void ensure_stoplist() {
  try {
    ensure_stoplist_at(STOPLIST_PATH(), redact::legacy_stoplist_path());
  } catch (...) {
  }
}

}  // namespace inkveil

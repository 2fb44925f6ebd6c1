#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "redact_pdf/job_options.h"

namespace inkveil {

using Settings = nlohmann::ordered_json;  // keeps key order

extern const char* const STOPLIST_TEMPLATE;

// Never fails: any problem gives the empty record.
Settings load_config();
// Never fails; replaces the file whole (new file, then rename).
void save_config(const Settings& cfg);
// The exact text save_config writes.
std::string format_settings(const Settings& cfg);
// The window's choices for reading drawn text ("ocr": true or false) and for images under marks
// ("images": "remove" or "pixels"). An absent or unreadable value is the engine's default: OCR
// on, images removed whole.
bool stored_ocr(const Settings& settings);
redact::ImageHandling stored_images(const Settings& settings);
void store_reading_choices(Settings& settings, bool ocr, redact::ImageHandling images);
// The threads a batch of the window spends in all, on several files at once and on the pages of
// each ("jobs": a whole number from 1). An absent or unreadable value is the machine's cores.
int stored_jobs(const Settings& settings);

// Makes sure the stoplist file exists; never fails, never replaces an existing file.
void ensure_stoplist();

// The stoplist editor's reading: the file's text with a leading byte-order mark dropped and
// every line end as a line feed; nothing when no file exists. Throws redact::TermsFileError
// when the file exists but cannot be read or is not valid UTF-8.
std::optional<std::string> read_stoplist_text(const std::string& path);
// The same for the file of pattern terms; its failures name it as the pattern list.
std::optional<std::string> read_patterns_text(const std::string& path);
// The stoplist editor's writing: each line feed as the platform's line end, replaced whole.
// Throws on failure, leaving the previous file as it was.
void write_stoplist_text(const std::string& path, const std::string& text);

// Writes bytes to path through a new file in the same folder renamed over it. Throws on failure.
void replace_file(const std::string& path, const std::string& bytes);

}  // namespace inkveil

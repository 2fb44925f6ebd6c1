// The stoplist file and the pattern list as the stoplist editor reads and writes them.
#include "inkveil/settings.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/terms.h"
#include "text_encoding.h"

namespace inkveil {

namespace {

std::optional<std::string> editor_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return lf_line_ends(*text);
}

}  // namespace

// Read by the engine's own rule, so the editor refuses exactly the files a batch refuses.
std::optional<std::string> read_stoplist_text(const std::string& path) {
  return editor_text(redact::read_stoplist_file(path));
}

std::optional<std::string> read_patterns_text(const std::string& path) {
  return editor_text(redact::read_patterns_file(path));
}

void write_stoplist_text(const std::string& path, const std::string& text) {
  replace_file(path, platform_line_ends(text));
}

}  // namespace inkveil

// The stoplist file as the stoplist editor reads and writes it.
#include "inkveil/settings.h"
#include "redact_pdf/terms.h"
#include "text_encoding.h"

namespace inkveil {

// Read by the engine's own rule, so the editor refuses exactly the files a batch refuses.
std::optional<std::string> read_stoplist_text(const std::string& path) {
  const std::optional<std::string> text = redact::read_stoplist_file(path);
  if (!text) return std::nullopt;
  return lf_line_ends(*text);
}

void write_stoplist_text(const std::string& path, const std::string& text) {
  replace_file(path, platform_line_ends(text));
}

}  // namespace inkveil

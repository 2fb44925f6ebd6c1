// The stoplist file as the stoplist editor reads and writes it.
#include <string_view>

#include "file_io.h"
#include "inkveil/settings.h"
#include "redact_pdf/text.h"
#include "text_encoding.h"

namespace inkveil {

std::optional<std::string> read_stoplist_text(const std::string& path) {
  const std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  std::string_view text = *bytes;
  if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
  if (!redact::text::is_valid_utf8(text)) return std::nullopt;
  return lf_line_ends(text);
}

void write_stoplist_text(const std::string& path, const std::string& text) {
  replace_file(path, platform_line_ends(text));
}

}  // namespace inkveil

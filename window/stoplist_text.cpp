/*
 * Turns the stoplist file's bytes into text with LF line ends, and such text back into the
 * platform's bytes; a file that cannot be read or is not UTF-8 gives nullopt.
 */
#include "stoplist_text.h"

#include <fstream>
#include <sstream>

#include "redact_pdf/text.h"
#include "utf8_path.h"

namespace inkveil {

namespace {
#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif
}  // namespace

std::optional<std::string> decode_stoplist(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (!redact::text::is_valid_utf8(bytes)) return std::nullopt;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      text += bytes[i];
      continue;
    }
    text += '\n';
    // Skips the LF of a CR LF pair, so "a\r\nb" gets one line end and "a\r\rb" two.
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  return text;
}

std::string encode_stoplist(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      bytes += kLineEnd;
    } else {
      bytes += c;
    }
  }
  return bytes;
}

std::optional<std::string> read_stoplist(const std::string& path) {
  std::ifstream in(utf8_path(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file sets a fail bit on the output stream only; in.bad() tells a real read error.
  if (in.bad()) return std::nullopt;
  return decode_stoplist(bytes.str());
}

}  // namespace inkveil

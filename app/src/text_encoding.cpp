/*
 * Rewrites line ends in either direction byte by byte; other bytes, including those of multibyte
 * UTF-8 characters, pass through unchanged.
 */
#include "text_encoding.h"

#include "inkveil/app_info.h"

namespace inkveil {

std::string lf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // Steps over the LF of a CR LF pair, so "a\r\nb" gives one line feed, not two.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::string platform_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += LINE_END;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace inkveil

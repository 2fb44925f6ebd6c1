#include "carrier_text.h"

#include <mupdf/fitz.h>

#include <cstdint>

#include "redact_pdf/text.h"

namespace redact {

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

namespace {

constexpr char32_t kEscape = 0x1B;

std::string from_utf16(std::string_view bytes, bool big_endian, bool drop_language_escapes) {
  std::string out;
  auto unit = [&](size_t i) -> char32_t {
    const auto hi = uint8_t(bytes[big_endian ? i : i + 1]),
               lo = uint8_t(bytes[big_endian ? i + 1 : i]);
    return char32_t(hi << 8 | lo);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c == kEscape && drop_language_escapes) {
      // ESC, a language and maybe a country code, ESC: a marker between characters.
      size_t end = i + 2;
      while (end + 1 < bytes.size() && end <= i + 12 && unit(end) != kEscape) end += 2;
      if (end + 1 < bytes.size() && unit(end) == kEscape) {
        i = end;
        continue;
      }
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    append_utf8(out, c);
  }
  return out;
}

std::string repair_utf8(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const size_t good = text::first_invalid_utf8(bytes);
    out.append(bytes.substr(0, good));
    if (good == bytes.size()) break;
    append_utf8(out, char32_t(uint8_t(bytes[good])));
    bytes.remove_prefix(good + 1);
  }
  return out;
}

// The character an entity stands for, or 0 when it is not one.
char32_t entity_value(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  char32_t value = 0;
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return 0;
  for (char d : digits) {
    int v;
    if (d >= '0' && d <= '9')
      v = d - '0';
    else if (hex && d >= 'a' && d <= 'f')
      v = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F')
      v = d - 'A' + 10;
    else
      return 0;
    value = value * (hex ? 16 : 10) + char32_t(v);
  }
  return value;
}

}  // namespace

std::string readable_utf8(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF)
    return from_utf16(bytes.substr(2), true, false);
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE)
    return from_utf16(bytes.substr(2), false, false);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return repair_utf8(bytes);
}

std::string pdf_string_text(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF)
    return from_utf16(bytes.substr(2), true, true);
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE)
    return from_utf16(bytes.substr(2), false, true);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return repair_utf8(bytes.substr(3));
  std::string out;
  out.reserve(bytes.size());
  bool beyond_ascii = false;
  for (const char byte : bytes) {
    beyond_ascii |= uint8_t(byte) >= 0x80;
    if (const char32_t c = fz_unicode_from_pdf_doc_encoding[uint8_t(byte)]) append_utf8(out, c);
  }
  if (beyond_ascii && text::is_valid_utf8(bytes)) {
    out += '\n';
    out.append(bytes);
  }
  return out;
}

std::string content_string_text(std::string_view bytes) {
  const bool marked = bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
  if (marked || bytes.find('\0') == std::string_view::npos) return pdf_string_text(bytes);
  std::string out;
  for (const char byte : bytes) append_utf8(out, char32_t(uint8_t(byte)));
  return out;
}

std::string markup_text(std::string_view markup) {
  std::string data;
  data.reserve(markup.size());
  for (size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '=') {
      data += ' ';
    } else if (c == '&') {
      const size_t end = markup.find(';', i);
      const char32_t value = end == std::string_view::npos || end - i > 12
                                 ? 0
                                 : entity_value(markup.substr(i + 1, end - i - 1));
      if (value) {
        append_utf8(data, value);
        i = end;
      } else {
        data += c;
      }
    } else {
      data += c;
    }
  }
  return std::string(markup) + "\n" + data;
}

}  // namespace redact

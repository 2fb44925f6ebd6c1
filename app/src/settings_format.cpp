// The settings file's own form: one blank of indent per level, shortest round-trip numbers,
// only the escapes JSON needs, every other character as it is.
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "inkveil/app_info.h"
#include "inkveil/settings.h"

namespace inkveil {

namespace {

void write_text(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += "0123456789abcdef"[(c >> 4) & 0xf];
          out += "0123456789abcdef"[c & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void write_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";  // JSON has no spelling for these
    return;
  }
  std::array<char, 32> buffer;
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  const std::string_view digits(buffer.data(), static_cast<size_t>(end - buffer.data()));
  out += digits;
  // A whole double keeps its point, so that it reads back as a double.
  if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void write_value(std::string& out, const Settings& value, int depth);

template <typename Items, typename WriteItem>
void write_block(std::string& out, size_t count, const Items& items, char open, char close,
                 int depth, WriteItem write_item) {
  out += open;
  if (count == 0) {
    out += close;
    return;
  }
  out += LINE_END;
  size_t left = count;
  for (const auto& item : items) {
    out.append(static_cast<size_t>(depth + 1), ' ');
    write_item(item);
    if (--left > 0) out += ',';
    out += LINE_END;
  }
  out.append(static_cast<size_t>(depth), ' ');
  out += close;
}

void write_value(std::string& out, const Settings& value, int depth) {
  switch (value.type()) {
    case Settings::value_t::object:
      write_block(out, value.size(), value.items(), '{', '}', depth, [&](const auto& member) {
        write_text(out, member.key());
        out += ": ";
        write_value(out, member.value(), depth + 1);
      });
      break;
    case Settings::value_t::array:
      write_block(out, value.size(), value, '[', ']', depth,
                  [&](const Settings& element) { write_value(out, element, depth + 1); });
      break;
    case Settings::value_t::string:
      write_text(out, value.get_ref<const std::string&>());
      break;
    case Settings::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case Settings::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case Settings::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case Settings::value_t::number_float:
      write_double(out, value.get<double>());
      break;
    default:
      out += "null";
      break;  // null, and kinds a JSON text cannot hold
  }
}

}  // namespace

std::string format_settings(const Settings& cfg) {
  std::string out;
  write_value(out, cfg, 0);
  return out;
}

}  // namespace inkveil

/*
 * Builds the lines that tell the user about sources, results, notices and failures. Text from
 * outside, such as paths, terms and messages, goes through console_text on its way into a line, so
 * that a line break or control character in a file name cannot split the line or steer the
 * terminal. source_note and hits_text return plain text instead, which their callers here escape;
 * the CSV report uses hits_text unescaped. A new line function has to do this escaping itself.
 */
#include "redact_pdf/report_lines.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"

namespace redact::report {
namespace {

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

}  // namespace

// Works byte by byte and passes other UTF-8 through unchanged. A backslash is not doubled, so the
// result cannot be turned back for certain; escaping a text twice, on the other hand, changes
// nothing more.
std::string console_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and be taken for control
    // characters below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // The two halves of the byte pick the digits: 0x1B gives \x1b.
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // The C1 controls, NEL among them, that some terminals also take as a line end.
      const auto code = static_cast<unsigned char>(text[++i]);
      out += {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string source_note(const Source& source, std::string_view suffix) {
  switch (source.kind) {
    case SourceKind::file:
      // A usable source has nothing to note; source_line would show it as "SKIP ()", so it is
      // meant for the other kinds.
      return {};
    case SourceKind::missing:
      return "not found";
    case SourceKind::not_pdf:
      return "not a PDF";
    case SourceKind::copy:
      return "a copy: the name ends in " + std::string(suffix);
    case SourceKind::empty_folder:
      return "no PDF in this folder";
    case SourceKind::folder_failed:
      break;
  }
  return "cannot read this folder: " + source.reason;
}

std::string source_line(const Source& source, std::string_view suffix) {
  return console_text("SKIP (" + source_note(source, suffix) + "): " + source.path);
}

// Takes the path for a missing source, giving "SKIP (not found): path". The suffix can be empty
// because only the note on a copy uses it.
std::string skip_line(std::string_view path) {
  return source_line({std::string(path), SourceKind::missing, {}}, {});
}

std::string done_line(std::string_view path) { return "SKIP (done): " + console_text(path); }

std::string failure_line(std::string_view path, std::string_view kind, std::string_view message) {
  return "ERROR: " + console_text(path) + ": " + console_text(kind) + ": " + console_text(message);
}

// Sorts a copy, so the caller's list keeps its order. With the mark "=" and the separator ",", the
// hits b 2 and a 1 give "a=1,b=2".
std::string hits_text(const std::vector<std::pair<std::string, int>>& hits, std::string_view mark,
                      std::string_view separator) {
  // csv_cell knows this lone "-" and leaves it without its guard against formulas; another
  // placeholder starting with such a character would get an apostrophe.
  if (hits.empty()) return "-";
  auto sorted = hits;
  // Byte order of UTF-8 is code-point order; std::string compares bytes as unsigned.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> entries;
  for (const auto& [term, count] : sorted)
    entries.push_back(term + std::string(mark) + std::to_string(count));
  return joined(entries, separator);
}

std::string strip_line(const Result& result) {
  // A file that failed has no copy: its line names the source, so the user can tell which.
  const std::string& named = result.dst.empty() ? result.src : result.dst;
  const std::string base = platform::utf8_path(platform::native_path(named).filename());
  return console_text(base + "  strip[" + result.strip + "]  hits: " + hits_text(result.hits));
}

std::string verify_line(const Result& result) {
  if (result.ok) return "   VERIFY PASS";
  // The terms are escaped together after joining, since a leaked term may hold a line break.
  return console_text("   VERIFY FAIL(" + joined(leaked_or_error(result), ",") + ")");
}

std::vector<std::string> notice_lines(const Result& result) {
  // Notices are headed by the source's name, whereas strip_line prefers the name of the copy.
  const std::string base = platform::utf8_path(platform::native_path(result.src).filename());
  std::vector<std::string> lines;
  for (const std::string& notice : result.notices)
    lines.push_back(console_text(base + ": " + notice));
  return lines;
}

std::string outcome_line(const Result& result) {
  return console_text(platform::base_name(result.src) + " -> " + platform::base_name(result.dst) +
                      " strip[" + result.strip + "] ok=" + (result.ok ? "True" : "False"));
}

std::string outcome_skip_line(const Source& source, std::string_view suffix) {
  return console_text(source.path + ": skipped: " + source_note(source, suffix));
}

std::vector<std::string> outcome_details(const Result& result) {
  const std::string name = platform::base_name(result.src) + ": ";
  std::vector<std::string> lines;
  if (is_error_record(result)) {
    lines.push_back(name + "error: " + error_reason(result));
  } else {
    lines.push_back(name + "hits: " + hits_text(result.hits));
    if (!result.leaked.empty()) lines.push_back(name + "leaked: " + joined(result.leaked, ","));
  }
  // What the user must know of the copy besides its verdict, such as a page left blank.
  for (const std::string& notice : result.notices) lines.push_back(name + notice);
  // Escaping everything at the end covers each line added above, whichever branch it came from.
  for (std::string& line : lines) line = console_text(line);
  return lines;
}

}  // namespace redact::report

/*
 * Builds the texts a run shows: why a source was skipped, the strip and hits of a file, whether
 * its check passed, and its notices. The functions only format what they are given and add no line
 * ends, so printing is left to the caller.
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

std::string source_note(const Source& source, std::string_view suffix) {
  switch (source.kind) {
    case SourceKind::file:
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
      // Leaves the switch for the return below, the one note that carries the reason from the file
      // system.
      break;
  }
  return "cannot read this folder: " + source.reason;
}

std::string source_line(const Source& source, std::string_view suffix) {
  return "SKIP (" + source_note(source, suffix) + "): " + source.path;
}

std::string skip_line(std::string_view path) {
  // The suffix can stay empty because only the note for a copy uses it.
  return source_line({std::string(path), SourceKind::missing, {}}, {});
}

std::string hits_text(const std::vector<std::pair<std::string, int>>& hits) {
  if (hits.empty()) return "-";
  auto sorted = hits;
  // Byte order of UTF-8 is code-point order; std::string compares bytes as unsigned.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> entries;
  // Hits of 2 for "b" and 1 for "a" come out as "ax1, bx2".
  for (const auto& [term, count] : sorted) entries.push_back(term + "x" + std::to_string(count));
  return joined(entries, ", ");
}

std::string strip_line(const Result& result) {
  // A file that failed has no copy: its line names the source, so the user can tell which.
  const std::string& named = result.dst.empty() ? result.src : result.dst;
  const std::string base = platform::utf8_path(platform::native_path(named).filename());
  return base + "  strip[" + result.strip + "]  hits: " + hits_text(result.hits);
}

std::string verify_line(const Result& result) {
  if (result.ok) return "   VERIFY PASS";
  // For a record made by error_record the brackets hold its one entry, the error message with its
  // mark.
  return "   VERIFY FAIL(" + joined(result.leaked, ",") + ")";
}

std::vector<std::string> notice_lines(const Result& result) {
  // Notices go under the source's name, even where strip_line names the copy.
  const std::string base = platform::utf8_path(platform::native_path(result.src).filename());
  std::vector<std::string> lines;
  for (const std::string& notice : result.notices) lines.push_back(base + ": " + notice);
  return lines;
}

}  // namespace redact::report

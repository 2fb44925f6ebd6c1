/*
 * Gathers the search terms from a stoplist file and an inline list, and reads the pattern list as
 * checked text. load_terms picks the path, has the file read and cut into lines, appends the
 * inline terms and drops those that differ only in case. Absence and failure stay apart: the
 * readers return nothing for an absent file, but throw TermsFileError for one that cannot be read
 * or is not UTF-8.
 */
#include "redact_pdf/terms.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "platform/files.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/text.h"

namespace redact {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// `what` names the file in messages: "stoplist", "pattern list".
std::string read_whole_file(const char* what, const std::string& path) {
  try {
    return platform::read_file_whole(path);
  } catch (const std::filesystem::filesystem_error& e) {
    throw TermsFileError(std::string("cannot read ") + what + " " + path + ": " +
                         e.code().message());
  }
}

std::size_t line_number_at(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

std::vector<std::string> split_inline_terms(std::string_view inline_terms) {
  if (!text::is_valid_utf8(inline_terms)) {
    // A term in another encoding would never match the page text, so the copy would pass
    // its check with the name still in it.
    throw Error("the inline terms are not valid UTF-8");
  }
  std::vector<std::string> terms;
  // The last piece has no ';' after it, so it is taken before the loop ends. "Ann; ;Bob" gives
  // "Ann" and "Bob", since blank pieces are dropped.
  for (;;) {
    const std::size_t end = inline_terms.find(';');
    const std::string_view piece = text::trim(inline_terms.substr(0, end));
    if (!piece.empty()) terms.emplace_back(piece);
    if (end == std::string_view::npos) break;
    inline_terms.remove_prefix(end + 1);
  }
  return terms;
}

// The first spelling wins and order is kept: "Anna", "ANNA" leaves "Anna". The lower-cased form
// serves only as the key.
std::vector<std::string> without_case_repeats(std::vector<std::string> terms) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> kept;
  for (auto& term : terms) {
    if (seen.insert(text::lower(term)).second) kept.push_back(std::move(term));
  }
  return kept;
}

// An empty file gives an empty string, which callers can tell from the nullopt of an absent one.
std::optional<std::string> read_list_file(const char* what, const std::string& path) {
  if (path.empty() || !platform::entry_exists(path)) return std::nullopt;
  std::string bytes = read_whole_file(what, path);
  // Checked before the byte order mark is cut off, so that the reported byte offset, counted from
  // 0, fits the file on disk.
  if (const std::size_t offset = text::first_invalid_utf8(bytes); offset < bytes.size()) {
    throw TermsFileError(
        std::string("cannot read ") + what + " " + path + ": not valid UTF-8 (line " +
        std::to_string(line_number_at(bytes, offset)) + ", byte " + std::to_string(offset) + ")");
  }
  // trim does not count U+FEFF as whitespace, so a mark left in place would become part of the
  // first term or hide a leading '#'.
  if (std::string_view(bytes).starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  return bytes;
}

}  // namespace

std::string legacy_stoplist_path() {
  const std::string appdata = platform::environment_variable("APPDATA").value_or("");
  return platform::join_path(platform::join_path(appdata, "Quillhaven"), "redact_stoplist.txt");
}

std::optional<std::string> read_stoplist_file(const std::string& path) {
  return read_list_file("stoplist", path);
}

std::optional<std::string> read_patterns_file(const std::string& path) {
  return read_list_file("pattern list", path);
}

// Blank and '#' lines are left out but still numbered: "# x\r\nAnn" gives "Ann" with number 2. The
// '#' is tested after trimming, so an indented one also marks a comment; later in a line it is
// text.
std::vector<StoplistLine> stoplist_lines(std::string_view text) {
  std::vector<StoplistLine> lines;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text::trim(text.substr(0, end));
    if (!line.empty() && line.front() != '#') lines.push_back({std::string(line), number});
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

std::vector<std::string> parse_stoplist(std::string_view text) {
  std::vector<std::string> terms;
  for (StoplistLine& line : stoplist_lines(text)) terms.push_back(std::move(line.text));
  return terms;
}

std::vector<std::string> load_terms(const JobOptions& options) {
  // An empty terms_file passes the check below and reads as no file, which leaves just the inline
  // terms.
  const std::string path = options.terms_file ? *options.terms_file : legacy_stoplist_path();
  // Only the legacy stoplist may be absent; a file named that is not there is a mistyped name.
  if (options.terms_file && !path.empty() && !platform::entry_exists(path))
    throw TermsFileError("cannot read stoplist " + path + ": no such file");
  std::vector<std::string> terms;
  if (const auto text = read_stoplist_file(path)) terms = parse_stoplist(*text);
  if (options.terms && !options.terms->empty()) {
    for (auto& term : split_inline_terms(*options.terms)) terms.push_back(std::move(term));
  }
  // File terms come first, so where an inline term repeats one in another case, the file's
  // spelling is kept.
  return without_case_repeats(std::move(terms));
}

}  // namespace redact

#pragma once
// The console lines of the command line, without their line ends.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "redact_pdf/result.h"
#include "redact_pdf/source_files.h"

namespace redact::report {

// Printed for an empty term list, whatever made it empty.
inline constexpr std::string_view EMPTY_TERMS_WARNING =
    "WARNING: stoplist is EMPTY (no %APPDATA%\\Quillhaven\\redact_stoplist.txt and no --terms) "
    "- strip mask only.";

// text with its control characters written out ("\\n", "\\t", "\\x1b", "\\u0085"), so that a
// name or description can never start a line of its own on the console; the rest as it is.
std::string console_text(std::string_view text);

// "SKIP (not found): " and the path exactly as typed.
std::string skip_line(std::string_view path);

// "SKIP (done): " and the path, for a file whose copy an earlier run made clean.
std::string done_line(std::string_view path);

// "ERROR: <path>: <kind>: <message>", for a file that could not be processed.
std::string failure_line(std::string_view path, std::string_view kind, std::string_view message);

// Why nothing was taken from a named path ("not found", "a copy (...)"); empty for a file.
std::string source_note(const Source& source, std::string_view suffix);

// "SKIP (<note>): " and the path as named; skip_line for a missing one.
std::string source_line(const Source& source, std::string_view suffix);

// "%sx%d" per entry in code-point order of the terms, joined by ", "; "-" when empty.
std::string hits_text(const std::vector<std::pair<std::string, int>>& hits);

// The output's base name, its strip description and its hits.
std::string strip_line(const Result& result);

// "   VERIFY PASS" or "   VERIFY FAIL(a,b)".
std::string verify_line(const Result& result);

// "<source's file name>: <notice>", one per notice of the result, for the error stream.
std::vector<std::string> notice_lines(const Result& result);

}  // namespace redact::report

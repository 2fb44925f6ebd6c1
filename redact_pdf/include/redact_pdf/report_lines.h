#pragma once
// The lines that report a run, as the command line prints them and the self-test writes them,
// without their line ends.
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

// term, mark and count per entry in code-point order of the terms, joined by `separator`; "-"
// when empty. The console's mark is the letter x, the window's the multiplication sign.
std::string hits_text(const std::vector<std::pair<std::string, int>>& hits,
                      std::string_view mark = "x", std::string_view separator = ", ");

// The output's base name, its strip description and its hits.
std::string strip_line(const Result& result);

// "   VERIFY PASS" or "   VERIFY FAIL(a,b)".
std::string verify_line(const Result& result);

// "<source's file name>: <notice>", one per notice of the result, for the error stream.
std::vector<std::string> notice_lines(const Result& result);

// The self-test report's line of a file: "a.pdf -> a_CONFIDENTIAL.pdf strip[...] ok=True", the
// base names of the source and the copy (none in an error record).
std::string outcome_line(const Result& result);

// The self-test report's line of a named path that gave no file of its own: "<path>: skipped:
// <note>".
std::string outcome_skip_line(const Source& source, std::string_view suffix);

// The lines under a file's outcome line, each "<source's file name>: ...": why it failed, or its
// hits text and the terms still found; then its notices.
std::vector<std::string> outcome_details(const Result& result);

}  // namespace redact::report

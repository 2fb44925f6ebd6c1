#pragma once
// What each row of the file table shows, worked out from the window state.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "redact_pdf/result.h"

namespace inkveil {

// The hits per term, sorted by term in code-point order, as "term×count" joined by `separator`;
// "-" when there are none.
std::string hits_text(const std::vector<std::pair<std::string, int>>& hits,
                      const std::string& separator = ", ");

// The row's colour tag: ok (clean, nothing to note), warn (clean, with notices), bad (a leak),
// error (not processed: an error record).
enum class RowTag { ok, warn, bad, error };
RowTag row_tag(const redact::Result& record);
const char* row_tag_name(RowTag tag);

// A notice of the engine as the window says it: the command line's "--images pixels" is named as
// the window's own image choice, in the current language.
std::string window_words(std::string notice);

// The row's tooltip: the heading and each notice on a line of its own, as notice_text says it;
// empty without notices.
std::string notices_text(const std::vector<std::string>& notices, const std::string& heading);

// `text` with the row's notices after a blank line, when it has any.
std::string notices_below(const std::string& text, const std::string& notices);

// The strip cell's tooltip: the whole strip description in words (strip_text), which a set of
// pages makes too long for its cell, one page a line; the row's notices follow after a blank line.
std::string strip_tooltip(const std::string& strip, const std::string& notices);

// The hits cell's tooltip: the whole list, which many terms make too long for its cell, one term a
// line; the row's notices follow after a blank line. Only the notices without hits.
std::string hits_tooltip(const std::vector<std::pair<std::string, int>>& hits,
                         const std::string& notices);

// The name each listed file shows: its last component, with as many of its folders before it
// as it takes to tell it from another file of the same name.
std::vector<std::string> row_names(const std::vector<std::string>& files);

struct FileRow {
  std::string name;  // as row_names gives it
  std::string path;  // as listed
  // Absent when no record is filed under the path: empty cells, no tag.
  std::optional<redact::Result> record;
};

// One row per entry of files, in order; each path takes the last record with that exact src.
std::vector<FileRow> file_rows(const std::vector<std::string>& files,
                               const std::vector<redact::Result>& results);

}  // namespace inkveil

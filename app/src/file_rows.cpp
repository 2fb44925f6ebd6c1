/*
 * Turns files and their result records into what a list of files shows: a name for each row, a tag
 * for its state, and the texts of its tooltips. file_rows joins the two lists by exact path text
 * and takes its names from row_names. The tooltip functions put the hits or the strip first and
 * the notices below, and share notices_below for that.
 */
#include "inkveil/file_rows.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "inkveil/notice_text.h"
#include "inkveil/strip_text.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"
#include "redact_pdf/report_lines.h"

namespace inkveil {

std::string hits_text(const std::vector<std::pair<std::string, int>>& hits,
                      const std::string& separator) {
  return redact::report::hits_text(hits, "\u00d7", separator);
}

// The order of the tests decides: an error record is never asked whether it is ok, and a record
// that is not ok is bad whatever notices it holds.
RowTag row_tag(const redact::Result& record) {
  // A leak outweighs any notice.
  if (redact::is_error_record(record)) return RowTag::error;
  if (!record.ok) return RowTag::bad;
  return record.notices.empty() ? RowTag::ok : RowTag::warn;
}

const char* row_tag_name(RowTag tag) {
  switch (tag) {
    case RowTag::ok:
      return "ok";
    case RowTag::warn:
      return "warn";
    case RowTag::error:
      return "error";
    case RowTag::bad:
      break;
  }
  // Reached by bad, and by a value outside the enum, which thus still gets a name.
  return "bad";
}

std::string window_words(std::string notice) {
  // The command line's option, named in the engine's words, is the window's image choice here.
  static const std::string option = "--images pixels";
  const std::string choice = "\"" + t("images") + " " + t("images_pixels") + "\"";
  // The search goes on behind the inserted words, so a choice that itself held the option could
  // not be replaced again without end.
  for (auto at = notice.find(option); at != std::string::npos;
       at = notice.find(option, at + choice.size()))
    notice.replace(at, option.size(), choice);
  return notice;
}

std::string notices_text(const std::vector<std::string>& notices, const std::string& heading) {
  if (notices.empty()) return {};
  std::string text = heading;
  for (const auto& notice : notices) text += "\n" + notice_text(notice);
  return text;
}

std::string notices_below(const std::string& text, const std::string& notices) {
  if (notices.empty()) return text;
  return text + "\n\n" + notices;
}

std::string strip_tooltip(const std::string& strip, const std::string& notices) {
  return notices_below(strip_text(strip, "\n"), notices);
}

std::string hits_tooltip(const std::vector<std::pair<std::string, int>>& hits,
                         const std::string& notices) {
  // notices_below puts its blank line in even after an empty text, so a tooltip of notices alone
  // has to leave here.
  if (hits.empty()) return notices;
  return notices_below(hits_text(hits, "\n"), notices);
}

std::vector<std::string> row_names(const std::vector<std::string>& files) {
  // The folders of each path, nearest first.
  std::vector<std::vector<std::string>> folders(files.size());
  std::vector<std::string> names(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path path = utf8_path(files[i]);
    names[i] = path_text(path.filename());
    // Stops at the root, whose parent is the root itself; without the test an absolute path would
    // loop forever.
    for (std::filesystem::path up = path.parent_path(); up.has_relative_path() && up.has_filename();
         up = up.parent_path())
      folders[i].push_back(path_text(up.filename()));
  }
  // Names shared by rows of different paths take their folders, one at a time, until they
  // differ or a path has none left; the same path listed twice keeps its name.
  const std::string separator = path_text(std::filesystem::path("/").make_preferred());
  // "/a/x/p.pdf" and "/b/x/p.pdf" both become "x/p.pdf" at depth 0, still shared, then "a/x/p.pdf"
  // and "b/x/p.pdf" at depth 1. The loop ends because no path has folders without limit.
  for (std::size_t depth = 0;; ++depth) {
    std::map<std::string, std::set<std::string>> paths_by_name;
    // Built anew for each depth, as the last pass changed the names. The set holds a path listed
    // twice once, so such rows do not count as a clash.
    for (std::size_t i = 0; i < files.size(); ++i) paths_by_name[names[i]].insert(files[i]);
    bool widened = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The sets date from before this pass, so rows that share a name are widened together, not
      // just the first of them.
      if (paths_by_name[names[i]].size() < 2 || depth >= folders[i].size()) continue;
      names[i] = folders[i][depth] + separator + names[i];
      widened = true;
    }
    if (!widened) return names;
  }
}

std::vector<FileRow> file_rows(const std::vector<std::string>& files,
                               const std::vector<redact::Result>& results) {
  // The pointers lead into results and serve only during this call; each row gets its own copy of
  // the record. A file with no record keeps an empty one.
  std::map<std::string, const redact::Result*> by_src;
  for (const auto& r : results) by_src[r.src] = &r;  // a later record replaces an earlier one

  std::vector<FileRow> rows;
  rows.reserve(files.size());
  const std::vector<std::string> names = row_names(files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    FileRow row{names[i], path, std::nullopt};
    if (const auto it = by_src.find(path); it != by_src.end()) row.record = *it->second;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace inkveil

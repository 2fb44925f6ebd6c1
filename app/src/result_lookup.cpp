/*
 * Answers questions about a row of the file list from the result records: which finished copy it
 * has, what its latest record says, which files are still to do and which folder to open. Records
 * belong to a file when src equals its listed path exactly. A missing row, or one outside the
 * list, gives nothing instead of failing.
 */
#include "inkveil/result_lookup.h"

#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"

namespace inkveil {

std::optional<redact::Result> find_result(const std::vector<std::string>& files,
                                          const std::vector<redact::Result>& results,
                                          std::optional<int> row) {
  if (!row || *row < 0 || static_cast<std::size_t>(*row) >= files.size()) return std::nullopt;
  const std::string& src = files[static_cast<std::size_t>(*row)];
  for (const auto& r : results) {
    // A record without a copy, or whose copy is gone from the disk, is passed over and the search
    // goes on, so another record of the same file can still answer. The first that fits wins.
    if (r.src == src && !r.dst.empty() && path_exists(r.dst)) return r;
  }
  return std::nullopt;
}

std::optional<redact::Result> row_record(const std::vector<std::string>& files,
                                         const std::vector<redact::Result>& results,
                                         std::optional<int> row) {
  if (!row || *row < 0 || static_cast<std::size_t>(*row) >= files.size()) return std::nullopt;
  const std::string& src = files[static_cast<std::size_t>(*row)];
  // Searched from the back so that the latest record of a file wins, whether or not it has a copy.
  for (auto r = results.rbegin(); r != results.rend(); ++r) {
    if (r->src == src) return *r;
  }
  return std::nullopt;
}

std::vector<std::string> files_left_undone(const std::vector<std::string>& files,
                                           const std::set<std::string>& not_done,
                                           const std::vector<redact::Result>& results) {
  std::vector<std::string> undone;
  // Nothing counts as undone unless some file was reported so, even if rows lack a record.
  if (not_done.empty()) return undone;
  for (std::size_t row = 0; row < files.size(); ++row)
    if (not_done.contains(files[row]) || !row_record(files, results, int(row)))
      undone.push_back(files[row]);
  return undone;
}

std::string not_processed_text(const redact::Result& record) {
  return fill_texts(t("not_processed"),
                    {isolated(file_name_of(record.src)), redact::error_reason(record)});
}

std::string directory_part(const std::string& path) {
  return path_text(utf8_path(path).parent_path());
}

// The folder of the finished copy comes before that of the first listed file; with neither, the
// text is empty.
std::string folder_to_open(const std::optional<redact::Result>& found,
                           const std::vector<std::string>& files) {
  if (found) return directory_part(found->dst);
  if (!files.empty()) return directory_part(files.front());
  return {};
}

}  // namespace inkveil

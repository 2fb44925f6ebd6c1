#include "redact_pdf/source_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/paths.h"
#include "redact_pdf/text.h"

namespace redact {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 texts; the file system is told so on every platform.
fs::path to_path(std::string_view utf8) { return platform::native_path(utf8); }

std::string to_text(const fs::path& path) { return platform::utf8_path(path); }

std::string lower(std::string_view s) {
  if (text::is_valid_utf8(s)) return text::lower(s);
  // A name from the file system need not be UTF-8; its ASCII letters still count.
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// One spelling for every way of reaching a folder, so that a loop is seen as one.
std::string folder_key(const fs::path& folder) {
  std::error_code error;
  fs::path key = fs::canonical(folder, error);
  if (error) key = fs::absolute(folder, error).lexically_normal();
  return to_text(key);
}

class FolderWalk {
 public:
  FolderWalk(const std::string& suffix, bool recursive, std::vector<Source>& out)
      : suffix_(suffix), recursive_(recursive), out_(out) {}

  // Returns the number of PDFs found in and below the folder, copies included.
  std::size_t walk(const std::string& folder) {
    if (!visited_.insert(folder_key(to_path(folder))).second) return 0;
    std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
    std::error_code error;
    for (fs::directory_iterator it(to_path(folder), error), end; !error && it != end;
         it.increment(error)) {
      std::error_code kind_error;
      const bool is_folder = it->is_directory(kind_error);  // follows a symlink
      if (!is_folder && !it->is_regular_file(kind_error)) continue;
      entries.emplace_back(to_text(it->path().filename()), is_folder);
    }
    if (error) {
      out_.push_back({folder, SourceKind::folder_failed, error.message()});
      return 0;
    }
    // Byte order of UTF-8 names is code-point order: the same on every run and machine.
    std::sort(entries.begin(), entries.end());
    std::size_t found = 0;
    const auto path_of = [&](const std::string& name) {
      return to_text(to_path(folder) / to_path(name));
    };
    for (const auto& [name, is_folder] : entries) {
      if (is_folder || !is_pdf_name(name)) continue;
      out_.push_back(
          {path_of(name), is_copy_name(name, suffix_) ? SourceKind::copy : SourceKind::file, {}});
      ++found;
    }
    if (!recursive_) return found;
    for (const auto& [name, is_folder] : entries) {
      if (is_folder) found += walk(path_of(name));
    }
    return found;
  }

 private:
  const std::string& suffix_;
  const bool recursive_;
  std::vector<Source>& out_;
  std::set<std::string> visited_;
};

}  // namespace

bool is_pdf_name(std::string_view path) { return ends_with(lower(path), ".pdf"); }

bool is_copy_name(std::string_view path, std::string_view suffix) {
  if (suffix.empty()) return false;
  const std::string name = lower(to_text(to_path(path).filename()));
  const auto dot = name.find_last_of('.');
  const std::string_view stem =
      std::string_view(name).substr(0, dot == std::string::npos || dot == 0 ? name.size() : dot);
  return ends_with(stem, lower(suffix));
}

bool spoils_verdict(SourceKind kind) {
  return kind != SourceKind::file && kind != SourceKind::copy;
}

std::vector<Source> collect_sources(const std::vector<std::string>& paths,
                                    const std::string& suffix, bool recursive) {
  std::vector<Source> out;
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::file_status status = fs::status(to_path(path), error);
    if (!fs::exists(status)) {
      out.push_back({path, SourceKind::missing, {}});
    } else if (fs::is_directory(status)) {
      // Each named folder is walked whole, also when an earlier one held it.
      const std::size_t found = FolderWalk(suffix, recursive, out).walk(path);
      const bool unreadable =
          !out.empty() && out.back().path == path && out.back().kind == SourceKind::folder_failed;
      if (found == 0 && !unreadable) out.push_back({path, SourceKind::empty_folder, {}});
    } else if (!is_pdf_name(path)) {
      out.push_back({path, SourceKind::not_pdf, {}});
    } else {
      out.push_back({path, is_copy_name(path, suffix) ? SourceKind::copy : SourceKind::file, {}});
    }
  }
  return out;
}

}  // namespace redact

#include "inkveil/file_list.h"

#include <algorithm>
#include <map>

#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"

namespace inkveil {

namespace {

constexpr long long kNamedPerKind = 3;

// One spelling for every name of a file: "a.pdf", "./a.pdf" and a link to it meet.
std::string file_key(const std::string& path) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::canonical(utf8_path(path), ec);
  if (ec) key = std::filesystem::absolute(utf8_path(path), ec).lexically_normal();
  std::string text = path_text(key);
#ifdef _WIN32
  // Windows' names ignore letter case.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  return text;
}

bool is_link(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(utf8_path(path), ec);
}

// "a, b, c, ...": the first few by file name.
std::string first_names(const std::vector<std::string>& paths) {
  std::string names;
  long long named = 0;
  for (const auto& path : paths) {
    if (++named > kNamedPerKind) {
      names += ", ...";
      break;
    }
    const std::string name = file_name_of(path);
    names += (names.empty() ? "" : ", ") + (name.empty() ? path : name);
  }
  return names;
}

}  // namespace

std::string strip_braces(const std::string& path) {
  const auto first = path.find_first_not_of("{}");
  if (first == std::string::npos) return {};
  const auto last = path.find_last_not_of("{}");
  return path.substr(first, last - first + 1);
}

std::vector<redact::Source> offer_paths(std::vector<std::string>& files,
                                        const std::vector<std::string>& paths,
                                        const std::string& suffix, bool recursive,
                                        std::vector<std::string>* repeats) {
  std::vector<std::string> stripped;
  for (const auto& offered : paths) stripped.push_back(strip_braces(offered));
  // Each listed file's key, and the entry that lists it.
  std::map<std::string, std::size_t> listed;
  for (std::size_t i = 0; i < files.size(); ++i) listed.emplace(file_key(files[i]), i);
  const std::size_t listed_before = files.size();

  std::vector<redact::Source> skipped;
  for (auto& source : redact::collect_sources(stripped, suffix, recursive)) {
    if (source.kind != redact::SourceKind::file) {
      skipped.push_back(std::move(source));
      continue;
    }
    if (redact::is_copy_name(source.path, "_mask")) continue;
    const auto [at, added] = listed.emplace(file_key(source.path), files.size());
    if (added) {
      files.push_back(std::move(source.path));
      continue;
    }
    // A folder that holds a file and a link to it: the file by its own name, whose copy is
    // named after it, rather than after the link. Only within this offer, so that no row that
    // may have a result already changes its path.
    std::string repeat = std::move(source.path);
    std::string& entry = files[at->second];
    if (at->second >= listed_before && is_link(entry) && !is_link(repeat)) std::swap(entry, repeat);
    if (repeats) repeats->push_back(std::move(repeat));
  }
  return skipped;
}

std::string not_added_note(const std::vector<redact::Source>& skipped, const std::string& suffix,
                           const std::vector<std::string>& repeats) {
  using redact::SourceKind;
  const std::pair<SourceKind, const char*> kinds[] = {
      {SourceKind::copy, "skip_copy"},
      {SourceKind::missing, "skip_missing"},
      {SourceKind::not_pdf, "skip_not_pdf"},
      {SourceKind::empty_folder, "skip_no_pdf"},
      {SourceKind::folder_failed, "skip_unreadable"},
  };
  std::string counts;
  for (const auto& entry : kinds) {
    const SourceKind kind = entry.first;
    const char* key = entry.second;
    const auto n = std::count_if(skipped.begin(), skipped.end(),
                                 [kind](const redact::Source& s) { return s.kind == kind; });
    if (n == 0) continue;
    if (!counts.empty()) counts += "; ";
    counts += fill_text(fill_numbers(t(key), {static_cast<long long>(n)}), suffix);
    // The first few by name, so that a mistyped path can be told from the others.
    std::vector<std::string> of_kind;
    for (const auto& s : skipped)
      if (s.kind == kind) of_kind.push_back(s.path);
    counts += " (" + first_names(of_kind) + ")";
  }
  if (!repeats.empty()) {
    if (!counts.empty()) counts += "; ";
    counts += fill_numbers(t("skip_listed"), {static_cast<long long>(repeats.size())}) + " (" +
              first_names(repeats) + ")";
  }
  return counts.empty() ? std::string() : fill_text(t("not_added"), counts);
}

}  // namespace inkveil

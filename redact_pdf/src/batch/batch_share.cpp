/*
 * Turns the names given to a batch into the sources one process handles, each with its output path
 * and its place in the numbering of the whole batch. share_sources drives the rest: it tests the
 * output folder, collects sources, derives each copy's path and refuses two sources that would
 * share one. The shard filter comes after those steps, so processes that see the same names and
 * folders agree on places and clashes.
 */
#include "redact_pdf/batch_share.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"

namespace redact {

namespace {

namespace fs = std::filesystem;

// The whole text must be digits with an optional minus: "3x", "+3", blanks and values beyond int
// give nothing.
std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// The path below the output folder: relative, without "." parts, never climbing out of it.
std::optional<fs::path> relative_within(const fs::path& path) {
  // Normalising first moves any ".." that cannot be cancelled to the front, so checking the first
  // part is enough. "/a/./b.pdf" becomes "a/b.pdf".
  const fs::path normal = path.lexically_normal().relative_path();
  if (normal.empty() || *normal.begin() == "..") return std::nullopt;
  return normal;
}

// Two spellings of one path give the same key; symbolic links are not followed.
std::string output_key(const std::string& path) {
  return platform::utf8_path(fs::absolute(platform::native_path(path)).lexically_normal());
}

}  // namespace

// "2/5" is the second of five. An index from 1 up to count also rules out a count of zero, which
// shard_of would divide by.
std::optional<Shard> parse_shard(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = whole_number(text.substr(0, slash));
  const auto count = whole_number(text.substr(slash + 1));
  if (!index || !count || *index < 1 || *index > *count) return std::nullopt;
  return Shard{*index, *count};
}

// Hashes the path as spelled, so processes sharing a batch must spell it alike.
int shard_of(std::string_view path, int count) {
  // FNV-1a: the same on every machine and compiler, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // The remainder runs from 0 to count - 1, while shards count from 1: with four shards, remainder
  // 3 is shard 4.
  return static_cast<int>(hash % static_cast<std::uint64_t>(count)) + 1;
}

std::vector<std::string> read_file_list(const std::string& path) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) throw Error("cannot read the list of files from standard input");
  } else {
    std::ifstream in(platform::native_path(path), std::ios::binary);
    if (!in) throw Error("cannot read the list of files " + path);
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw Error("cannot read the list of files " + path);
  }
  // A byte order mark would otherwise become part of the first name.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < text.size()) {
    // "\r\n" leaves an empty stretch between its two characters, skipped below just as blank lines
    // are.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) paths.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

// With folder "out", "in/a/b.pdf" found under "in" goes to "out/a/b.pdf" before the suffix is
// applied. A file named directly keeps its own relative path, and "../b.pdf" falls back to its
// bare name.
std::string copy_path_under(const std::string& folder, const std::string& named,
                            const std::string& src, const std::string& suffix) {
  const fs::path source = platform::native_path(src);
  std::optional<fs::path> below;
  if (src != named)
    below = relative_within(source.lexically_relative(platform::native_path(named)));
  if (!below) below = relative_within(source);
  if (!below) below = source.filename();
  return output_path(platform::join_path(folder, platform::utf8_path(*below)), suffix);
}

// Compares whole path parts, so "/a/bc" is not under "/a/b"; the folder itself does not count
// either.
bool lies_under(const std::string& folder, const std::string& path) {
  const auto normal = [](const std::string& p) {
    return fs::absolute(platform::native_path(p)).lexically_normal();
  };
  const fs::path below = normal(path).lexically_relative(normal(folder));
  return !below.empty() && *below.begin() != ".." && below != ".";
}

void make_copy_folder(const std::string& copy) {
  std::error_code error;
  const fs::path parent = platform::native_path(copy).parent_path();
  fs::create_directories(parent, error);
  if (error)
    throw OutputError("cannot make the folder " + platform::utf8_path(parent) + ": " +
                      error.message());
}

void prepare_output_folder(const std::string& folder) {
  const auto refuse = [&](const std::string& why) {
    throw OutputError("cannot write to the output folder " + folder + ": " + why);
  };
  std::error_code error;
  fs::create_directories(platform::native_path(folder), error);
  if (error) refuse(error.message());
  if (!fs::is_directory(platform::native_path(folder), error)) refuse("not a folder");
  try {
    // Made and removed again: the folder takes a new file.
    const platform::TemporaryFile probe(platform::join_path(folder, "probe"));
  } catch (const std::exception& e) {
    refuse(e.what());
  }
}

BatchShare share_sources(const std::vector<std::string>& named, const std::string& suffix,
                         bool recursive, const std::optional<std::string>& output_folder,
                         const std::optional<Shard>& shard) {
  if (output_folder) prepare_output_folder(*output_folder);
  BatchShare share;
  std::map<std::string, std::string> copied_from;  // output key -> source
  for (const std::string& path : named) {
    for (Source& source : collect_sources({path}, suffix, recursive)) {
      const bool recorded = source.kind == SourceKind::file || spoils_verdict(source.kind);
      std::string output;
      if (source.kind == SourceKind::file && !output_folder)
        output = output_path(source.path, suffix);
      if (source.kind == SourceKind::file && output_folder) {
        output = copy_path_under(*output_folder, path, source.path, suffix);
        // A source named twice meets its own entry and passes; only a different source is a clash.
        const auto [it, added] = copied_from.emplace(output_key(output), source.path);
        if (!added && it->second != source.path)
          throw OutputError(it->second + " and " + source.path + " would both be copied to " +
                            output + ": name them from folders that keep them apart");
      }
      // Counts recorded sources of all shards: file, unrecorded, file get places 0, 1, 1.
      const size_t place = share.recorded;
      if (recorded) ++share.recorded;
      if (shard && shard_of(source.path, shard->count) != shard->index) continue;
      // Moved only now, since the steps above read source.path. The three lists grow together and
      // share an index.
      share.sources.push_back(std::move(source));
      share.places.push_back(place);
      share.outputs.push_back(output);
    }
  }
  // Folders are made once the whole list is known to be sound.
  for (const std::string& output : share.outputs)
    if (!output.empty() && output_folder) make_copy_folder(output);
  return share;
}

}  // namespace redact

#pragma once
// The part of a long list of sources that one task of a cluster job takes, and where its copies
// go when they are to be written under an output folder rather than beside their sources.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact_pdf/source_files.h"

namespace redact {

// The index-th of count shares (1 <= index <= count).
struct Shard {
  int index = 1, count = 1;
};

// "I/N" with 1 <= I <= N; nothing for any other text.
std::optional<Shard> parse_shard(std::string_view text);

// The share (1..count) a source path belongs to: a hash of its bytes as named, so that every
// task agrees whatever the order of the list or the machine it runs on.
int shard_of(std::string_view path, int count);

// The paths of a list file, one a line ("-" = standard input): line ends of either kind and a
// leading byte-order mark dropped, empty lines skipped, everything else kept as it is.
// Throws Error when the file cannot be read.
std::vector<std::string> read_file_list(const std::string& path);

// The path of src's copy under `folder`: the path below the folder `named` on the command line
// where src was found in one, else src's own path as named without its root (as an archiver
// stores it), or only its file name where that path climbs above the working folder ("..");
// the copy named as beside the source.
std::string copy_path_under(const std::string& folder, const std::string& named,
                            const std::string& src, const std::string& suffix);

// Whether path lies below folder, both taken from the working folder with "." and ".." parts
// resolved as written (links are not followed).
bool lies_under(const std::string& folder, const std::string& path);

// Creates the folder a copy goes into where it is missing. Throws OutputError saying why not.
void make_copy_folder(const std::string& copy);

// Creates the output folder where it is missing and makes sure a file can be written there.
// Throws OutputError saying why not.
void prepare_output_folder(const std::string& folder);

// The sources of a run that fall to this task, with their places in the whole list.
struct BatchShare {
  std::vector<Source> sources;       // in the order named; a shard's own only
  std::vector<std::size_t> places;   // each source's place among the recorded sources of the list
  std::vector<std::string> outputs;  // each file's copy path ("" for a source that is no file)
  std::size_t recorded = 0;          // the sources of the whole list that get a record (files, and
                                     // those that spoil the verdict)
};

// As collect_sources, then the shard's share; with an output folder, each source's copy path
// under it (their folders created). Throws OutputError when two sources of the whole list would
// be copied to the same path, or when the output folder cannot be written.
BatchShare share_sources(const std::vector<std::string>& named, const std::string& suffix,
                         bool recursive, const std::optional<std::string>& output_folder,
                         const std::optional<Shard>& shard);

}  // namespace redact

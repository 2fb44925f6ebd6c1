#pragma once
// Writing files so that a crash, a reader or a second writer never sees half of one. Paths are
// UTF-8. Failures throw std::filesystem::filesystem_error naming the file the caller asked for,
// never a temporary name.
#include <string>
#include <string_view>
#include <vector>

namespace redact::platform {

// True when something is there under the name; an entry that cannot even be examined counts
// as missing, like one that is not there.
bool entry_exists(const std::string& path);

// The whole content of a file. Readers and replace_file_whole may meet: on Windows a file being
// replaced cannot be opened for a moment, and reading waits for that moment to pass.
std::string read_file_whole(const std::string& path);

// Creates a new, empty file beside `target` (same folder, so that moving it there is one step),
// named "." + target's file name + "." + six letters or digits, with the permissions a new file
// usually gets. Never opens a file that was already there.
std::string create_temporary_beside(const std::string& target);

// True for the names create_temporary_beside gives for `target`'s file name.
bool is_temporary_name_of(std::string_view name, std::string_view target_file_name);

// Asks the system to put the file's data on the disk; false when it could not.
bool flush_to_disk(const std::string& path);

// Moves the finished file `from` over `target`, replacing whatever is there in one step: a reader
// opens either the old file or the new one. `from` is put on the disk first, so that after a
// crash the name never holds an empty or partial file.
void move_over(const std::string& from, const std::string& target);

// Writes `bytes` as the whole new content of `target`, through a temporary file beside it and
// move_over. On failure `target` is as it was and no temporary is left.
void replace_file_whole(const std::string& target, std::string_view bytes);

// Writes `bytes` as `target` only when no entry has that name, in one step: of several writers
// racing, exactly one creates it. False when the name was taken; the entry there is untouched.
bool create_file_if_absent(const std::string& target, std::string_view bytes);

}  // namespace redact::platform

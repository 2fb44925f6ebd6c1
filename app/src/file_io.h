#pragma once
// Whole-file reading and writing. Writers never leave a half-written file under the target name.
#include <optional>
#include <string>

namespace inkveil {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::string& path);

// Writes bytes to path only when no entry of that name exists, all at once: a new file in the
// same folder is linked under the name. Returns false when an entry was already there.
// Throws std::filesystem::filesystem_error when the file cannot be written.
bool create_file_whole(const std::string& path, const std::string& bytes);

}  // namespace inkveil

// What writing files whole means on every system; files_posix.cpp and files_windows.cpp hold
// the calls that differ.
#include "platform/files.h"

#include <filesystem>

#include "file_steps.h"
#include "platform/paths.h"

namespace redact::platform {

bool entry_exists(const std::string& path) {
  std::error_code error;
  // The overload taking an error code reports failure there instead of throwing, so a failed
  // examination gives false.
  return std::filesystem::exists(native_path(path), error) && !error;
}

bool is_temporary_name_of(std::string_view name, std::string_view target_file_name) {
  // The two extra characters are the dots: for "a.txt" the prefix ".a.txt." is 7 long and a
  // matching name 13. Length is compared first, so the indexing below stays inside the name.
  const std::size_t prefix = target_file_name.size() + 2;
  if (name.size() != prefix + kTemporaryTagLength || name[0] != '.' ||
      name.substr(1, target_file_name.size()) != target_file_name || name[prefix - 1] != '.')
    return false;
  for (const char c : name.substr(prefix))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string temporary_name_beside(const std::string& target, std::string_view tag) {
  const std::filesystem::path whole = native_path(target);
  std::filesystem::path name = whole;
  // Only the last component changes: "docs/a.txt" with tag "Ab3xY9" becomes "docs/.a.txt.Ab3xY9".
  name.replace_filename(native_path("." + utf8_path(whole.filename()) + "." + std::string(tag)));
  return utf8_path(name);
}

std::string random_tag() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One generator per thread, each seeded separately, needs no lock.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string tag(kTemporaryTagLength, '\0');
  // The subtraction leaves out the array's terminating zero, so the index runs from 0 to 61.
  for (char& c : tag) c = kLetters[random() % (sizeof kLetters - 1)];
  return tag;
}

void fail(const char* what, const std::string& path, std::error_code error) {
  throw std::filesystem::filesystem_error(what, native_path(path), error);
}

void replace_file_whole(const std::string& target, std::string_view bytes) {
  // Target's name is not touched before the last step, so a failed write leaves the old content,
  // and the destructor removes the temporary.
  TemporaryFile temporary(target);
  temporary.write(bytes);
  temporary.move_into_place();
}

bool create_file_if_absent(const std::string& target, std::string_view bytes) {
  TemporaryFile temporary(target);
  temporary.write(bytes);
  return temporary.take_name_if_absent();
}

}  // namespace redact::platform

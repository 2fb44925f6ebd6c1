/*
 * Puts a fuzz input on disk and later compares the file byte for byte with the same buffer; a
 * failed step goes through fail(), which aborts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzzing {

const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "inkveil-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so tmpl then holds the real name.
    if (!mkdtemp(tmpl.data())) fail("cannot make a scratch folder");
    return tmpl;
  }();
  return dir;
}

void write_input(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes first, so a late write error still reaches the check below.
  out.close();
  if (!out) fail("cannot write " + path);
}

void require_unchanged(const std::string& path, const uint8_t* data, size_t size) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) fail("cannot read back " + path);
  // Equal sizes keep memcmp in bounds; an empty input skips it, as data may be null.
  if (bytes.size() != size || (size && std::memcmp(bytes.data(), data, size) != 0))
    fail("the input file was changed: " + path);
}

void fail(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

}  // namespace fuzzing

/*
 * Reads a file in chunks of 1 MiB and returns its SHA-256 as 64 lowercase hexadecimal digits, so
 * memory use does not grow with the file.
 */
#include <fstream>
#include <vector>

#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"

extern "C" {
#include <mupdf/fitz/crypt.h>
}

namespace redact {

std::string file_digest(const std::string& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  if (!in) throw PdfError("cannot read " + path + " to take its digest");
  fz_sha256 state;
  fz_sha256_init(&state);
  std::vector<char> chunk(1 << 20);
  // The last, short read fails but still delivers bytes, hence the gcount() test: 2.5 MiB arrive
  // as two full chunks and a half.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
    fz_sha256_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                     static_cast<size_t>(in.gcount()));
  if (in.bad()) throw PdfError("cannot read " + path + " to take its digest");
  unsigned char digest[32];
  fz_sha256_final(&state, digest);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // High four bits first: 0xa7 becomes "a7".
  for (const unsigned char c : digest) out.append({hex[c >> 4], hex[c & 15]});
  return out;
}

}  // namespace redact

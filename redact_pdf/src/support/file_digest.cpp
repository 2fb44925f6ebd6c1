#include <fstream>
#include <vector>

#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"
#include "sha256.h"

namespace redact {

std::string file_digest(const std::string& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  if (!in) throw PdfError("cannot read " + path + " to take its digest");
  Sha256 digest;
  std::vector<char> chunk(1 << 20);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
    digest.add({chunk.data(), static_cast<size_t>(in.gcount())});
  if (in.bad()) throw PdfError("cannot read " + path + " to take its digest");
  return digest.hex();
}

}  // namespace redact

#pragma once
// SHA-256 in lower-case hexadecimal, of bytes given piece by piece (MuPDF's implementation).
#include <cstddef>
#include <string>
#include <string_view>

extern "C" {
#include <mupdf/fitz/crypt.h>
}

namespace redact {

class Sha256 {
 public:
  Sha256() { fz_sha256_init(&state_); }
  void add(std::string_view bytes) {
    fz_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  std::string hex() {
    unsigned char digest[32];
    fz_sha256_final(&state_, digest);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : digest) out.append({digits[c >> 4], digits[c & 15]});
    return out;
  }

 private:
  fz_sha256 state_;
};

}  // namespace redact

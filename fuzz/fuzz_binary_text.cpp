// Bytes as the data of a binary stream (a colour profile, an image's codec data, a font
// program), read for its text and masked. Masking keeps the length, and what it reports clean
// holds no term.
#include <cstdint>
#include <string>

#include "binary_text.h"
#include "carrier_terms.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const redact::CarrierTerms terms({"QX7", "Quillfeather", "Œuvre"});
  const std::string input(reinterpret_cast<const char*>(data), size);
  (void)redact::binary_text_lines(input);
  std::string masked = input;
  const bool clean = redact::mask_binary_text(masked, terms);
  if (masked.size() != input.size()) fuzzing::fail("masking changed the length");
  if (clean && terms.held_by(redact::binary_text_lines(masked)))
    fuzzing::fail("masked data reported clean still holds a term");
  return 0;
}

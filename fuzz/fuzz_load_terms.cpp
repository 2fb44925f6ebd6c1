// Bytes as a stoplist file, and as the inline terms of the command line. Every term that comes
// out must be a non-empty, trimmed, valid UTF-8 text, and no two may be equal once lower-cased.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/terms.h"
#include "redact_pdf/text.h"

namespace {

void require_sound(const std::vector<std::string>& terms) {
  std::set<std::string> lowered;
  for (const std::string& term : terms) {
    if (term.empty()) fuzzing::fail("an empty term");
    if (!redact::text::is_valid_utf8(term)) fuzzing::fail("a term that is not UTF-8");
    if (redact::text::trim(term) != term) fuzzing::fail("an untrimmed term: " + term);
    if (!lowered.insert(redact::text::lower(term)).second) fuzzing::fail("a repeat: " + term);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::scratch_dir() + "/stoplist.txt";
  fuzzing::write_input(path, data, size);

  redact::JobOptions from_file;
  from_file.terms_file = path;
  try {
    require_sound(redact::load_terms(from_file));
  } catch (const redact::TermsFileError&) {
    // Undecodable files are refused.
  }
  fuzzing::require_unchanged(path, data, size);

  redact::JobOptions inline_terms;
  inline_terms.terms_file = "";  // no file at all
  inline_terms.terms = std::string(reinterpret_cast<const char*>(data), size);
  try {
    require_sound(redact::load_terms(inline_terms));
  } catch (const redact::Error&) {
    // Inline terms that are not UTF-8 are refused.
  }
  return 0;
}

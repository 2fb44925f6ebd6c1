// Bytes as a PDF drawing through the whole redaction: strip "auto", a few terms, the save
// and the read-back check. Failures must be the engine's own errors, the source must stay as
// it was, and nothing but a readable copy may be left beside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/library.h"
#include "redact_pdf/redact.h"

namespace {

namespace fs = std::filesystem;

// Long and short terms (up to 4 characters a term is matched as a whole word only).
const std::vector<std::string> kTerms = {"Hello", "World", "ACME", "SITE-1234", "Lane", "Проект"};

redact::Context& context() {
  static redact::Library library;
  static redact::Context context(library);
  return context;
}

void require_only_source_and_copy(const std::string& src, const std::string& dst) {
  for (const auto& entry : fs::directory_iterator(fs::path(src).parent_path())) {
    const std::string name = entry.path().string();
    if (name != src && name != dst) fuzzing::fail("left beside the source: " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string src = fuzzing::scratch_dir() + "/drawing.pdf";
  fuzzing::write_input(src, data, size);
  redact::JobOptions options;
  options.strip = "auto";
  // Seconds of reading per input would leave a few hundred runs where thousands find faults in
  // the parsing; what OCR reads is a render, which the check's own reading covers in the tests.
  options.ocr = false;
  const std::string dst = redact::output_path(src, options.suffix);
  try {
    const redact::Result result = redact::redact_file(src, options, kTerms, context());
    if (!fs::exists(dst)) fuzzing::fail("a result without a copy");
    if (result.ok != result.leaked.empty()) fuzzing::fail("ok disagrees with leaked");
  } catch (const redact::Error&) {
    // A clear refusal is what damaged input should get, and it leaves no copy: a copy that
    // was written but cannot be read back is a fault of the writing, whatever the source was.
    if (fs::exists(dst)) fuzzing::fail("a copy that cannot be read back");
  }
  fuzzing::require_unchanged(src, data, size);
  require_only_source_and_copy(src, dst);
  std::error_code ignored;
  fs::remove(dst, ignored);
  return 0;
}

#pragma once
// Whether a file's terms are also looked for in what is drawn, and the reader that does it.
#include <memory>
#include <string>
#include <vector>

#include "ocr_service.h"
#include "redact_pdf/job_options.h"
#include "term_set.h"

namespace redact {

// Drawing lettering of 1.8 to 2.5 mm stands 14 to 20 pixels high at this resolution, where the
// reader does best; 300 dpi would cost twice the pixels and read no more of it.
inline constexpr int kDrawnTextDpi = 200;

// Nothing when OCR is off or no term could be read (no letter or digit in any; a pattern's
// letters count as written). Throws OcrError naming the package to install when a language the
// terms need has no data.
std::unique_ptr<OcrService> start_ocr(const JobOptions& options, const TermSet& terms);

}  // namespace redact

#pragma once
#include <mupdf/fitz.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "page_text_index.h"
#include "pdf_file.h"
#include "redact_pdf/result.h"
#include "strip_label.h"
#include "term_match.h"
#include "term_set.h"

namespace redact {

class OcrService;

// Opens the copy and returns the terms found in it (a pattern by its own text), each once, sorted
// by code point. The
// labels the engine wrote are not read as the copy's text. The pages are read on up to
// `threads` threads; the answer is the same for any number. page_done, when given, is called
// once for each page read, from the thread that read it, never two at once. With ocr, what each
// page shows is read too: a term it still reads is a leak. `places`, when given, receives where
// each leak was found (LeakPlace), in page order, those outside the pages last.
std::vector<std::string> leak_check(fz_context* ctx, const PdfFile& copy, const TermSet& terms,
                                    const std::vector<WrittenLabel>& labels = {}, int threads = 1,
                                    const std::function<void()>& page_done = {},
                                    OcrService* ocr = nullptr,
                                    std::vector<LeakPlace>* places = nullptr);

}  // namespace redact

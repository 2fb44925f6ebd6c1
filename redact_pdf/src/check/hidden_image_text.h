#pragma once
// Images a page draws only in part (a clip or the page's edge hides the rest): a reader that
// pulls images out of the file sees them whole, so the check reads them in their own pixels.
#include <mupdf/fitz.h>

#include <vector>

#include "term_match.h"

namespace redact {

class OcrService;

// Sets found[t] for each term read in the pixels of an image the page draws only in part,
// upright, turned a quarter, or upside down. Throws PdfError, OcrError.
void find_terms_in_hidden_image_parts(fz_context* ctx, fz_page* page,
                                      const std::vector<MatchTerm>& match, OcrService& ocr,
                                      std::vector<char>& found);

}  // namespace redact

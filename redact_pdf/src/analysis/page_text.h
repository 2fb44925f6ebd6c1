#pragma once
// A page's text as MuPDF reads it, and the search of terms in a reading of it.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "page_geometry.h"
#include "page_reading.h"
#include "redact_pdf/mupdf/owned.h"
#include "term_match.h"

namespace redact {

// The page's structured text, in visible space, from a run of its contents (analyse_page):
// text that a clip hides or a hidden layer holds is read too, as every extractor reads it.
mupdf::StextPage read_page_stext(fz_context* ctx, pdf_page* page);

// One rectangle in page space per line of each occurrence of the term in the reading; an
// occurrence found in both of its orders counts once.
std::vector<fz_rect> search_reading(const PageReading& reading, const PageGeometry& geometry,
                                    const MatchTerm& term);

// The page's plain text, as MuPDF writes it: each line and a line break, one more per block.
std::string plain_text(fz_context* ctx, fz_stext_page* stext);

}  // namespace redact

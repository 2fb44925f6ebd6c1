#pragma once
// What a person reads on a page, as OCR reads its render: the words with their places in visible
// space, as lines the term search reads like the text layer's.
#include <mupdf/fitz.h>

#include <vector>

#include "page_geometry.h"
#include "page_reading.h"
#include "term_match.h"

namespace redact {

class OcrService;

struct DrawnWord {
  fz_rect box;
  std::vector<fz_point> letters;  // the middle of each of its letters
};

struct DrawnText {
  std::vector<ReadLine> lines;
  std::vector<DrawnWord> words;
};

// Renders the page (annotations and every optional content layer too, but not the text whose
// font tells the truth, which the text layer reads) at the service's resolution, whites out
// `blank` (visible space) and reads it upright and turned a quarter. A page too large to read
// throws OcrError.
DrawnText read_drawn_text(fz_context* ctx, fz_page* page, const std::vector<fz_rect>& blank,
                          OcrService& service);

// For each term, its occurrences, each widened to the whole words it stands in, in page space.
std::vector<std::vector<fz_rect>> search_drawn_text(const DrawnText& text,
                                                    const PageGeometry& geometry,
                                                    const std::vector<MatchTerm>& terms);

}  // namespace redact

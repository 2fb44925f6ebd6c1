#pragma once
// The label written on the title-block strip, in standard Helvetica, white, centred.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "page_geometry.h"

namespace redact {

// Font size for a strip of that visible width: max(10, min(0.55 * width, 42)).
float label_font_size(double strip_width);

// What a label put on a page, so that the check of the copy can tell it from the page's text.
struct WrittenLabel {
  int page = 0;
  fz_rect box{};                      // page space
  std::vector<std::u32string> lines;  // each line as text readers read it back
  std::vector<std::string> strings;   // each line's string operand as written, "(...)"
};

// Writes text into box (page space), turned by turn degrees counter-clockwise in page space.
// Returns false and writes nothing when the text does not fit; otherwise fills `written`'s
// box, lines and strings. Throws PdfError.
bool write_label(fz_context* ctx, pdf_document* doc, pdf_page* page, const PageGeometry& geometry,
                 fz_rect box, float size, int turn, const std::string& text,
                 WrittenLabel* written = nullptr);

// Puts `before` ahead of the page's content streams and `after` behind them.
void append_content_streams(fz_context* ctx, pdf_document* doc, pdf_page* page,
                            const std::string& before, const std::string& after);

}  // namespace redact

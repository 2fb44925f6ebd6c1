#pragma once
// A font that shows one word and tells text extractors another: Helvetica, not embedded, with
// WinAnsi codes, whose /ToUnicode maps each letter to the one 13 places on in the alphabet.
#include <string>

#include "glyph_outlines.h"
#include "pdf_builder.h"

namespace fixture {

// Adds the font and its /ToUnicode to the builder's extra objects and names the font `name` in
// the page's /Font resources.
void add_lying_font(PdfBuilder& pdf, Page& page, const std::string& name = "FL");

// Content that shows the text (ASCII) in the font of that resource name, placed and turned as
// the lettering.
std::string shown_text(const std::string& font, const std::string& ascii, const Lettering& at);

// What an extractor reads for text shown in the lying font: every letter 13 places on.
std::string lying_reading(const std::string& ascii);

}  // namespace fixture

#pragma once
// Which fonts of a page tell the truth: a font whose glyphs, drawn and read, spell what its
// mapping says. The text layer reads such text exactly, so the render that OCR reads can leave
// it out. Type 3 fonts, fonts without a usable mapping and fonts whose drawing and mapping
// disagree stay in.
#include <mupdf/fitz.h>

#include <set>

namespace redact {

class OcrService;

// The fonts of the text drawn in the list whose every used glyph reads as its mapping says.
// Verdicts are kept in the service, so a font shown on many pages is read once per glyph set.
std::set<fz_font*> truthful_fonts(fz_context* ctx, fz_display_list* list, OcrService& service);

}  // namespace redact

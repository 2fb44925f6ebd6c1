#pragma once
// A simple font's /Differences may name a glyph by the letters it draws: "f_f_i", "A_c_m_e",
// "uni00660069". Other readers read all the letters; MuPDF 1.21 keeps only the first, so a
// term drawn with such glyphs would be found by neither the search nor the check. A glyph named
// by one digit ("/0", "/1") is that digit to other readers, and MuPDF reads something else.
// Such a font gets a /ToUnicode for those codes that spells them out, before any page is read,
// and the copy keeps it: every reader then reads the same letters.
#include <mupdf/pdf.h>

#include <string>

namespace redact {

// The characters a glyph name stands for by the naming rules of glyph lists: the part before
// any '.', its '_'-separated components, "uniXXXX..." and "uXXXX[XX]". Empty when a component
// is unknown.
std::u32string glyph_name_text(const std::string& name);

// Adds the /ToUnicode described above to every font that needs it. Throws PdfError.
void spell_out_ligature_names(fz_context* ctx, pdf_document* doc);

}  // namespace redact

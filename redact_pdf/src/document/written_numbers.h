#pragma once
// Numbers of an object read from the file's own bytes where MuPDF gives up on them: an integer
// too long for 64 bits is 0 to MuPDF, while other readers take it as the huge number it is.
#include <mupdf/pdf.h>

#include <vector>

namespace redact {

// The array under `key` of object `num`'s dictionary, each number as MuPDF reads it except an
// integer MuPDF could not hold, which is read as written (a double). Empty when the object has no
// such array of numbers. Where the file's bytes of the object cannot be found (an object made or
// changed in memory), MuPDF's reading stands.
std::vector<double> written_numbers(fz_context* ctx, pdf_document* doc, int num, pdf_obj* key);

}  // namespace redact

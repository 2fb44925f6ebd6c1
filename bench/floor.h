#pragma once
// The least work any redactor built on MuPDF has to do for one file: open it, load every page
// and extract its structured text once, save a complete copy (garbage collection 3, Deflate),
// then open the copy and extract every page's text once more for the read-back.
#include <mupdf/fitz.h>

#include <string>

namespace bench {

void run_floor(fz_context* ctx, const std::string& src, const std::string& copy);

}  // namespace bench

#pragma once
// The source opened as every step of a redaction needs it: repaired, its page tree made sound,
// and refused when it cannot be redacted.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>

#include "redact_pdf/mupdf/owned.h"

namespace redact {

// What every document of the source goes through before its pages are read, so that each thread
// that plans pages sees the pages the copy is made of.
void prepare_pages(fz_context* ctx, pdf_document* doc, const std::string& src);

struct SourceDocument {
  mupdf::Document doc;
  int pages = 0;
};

// Throws PdfError, naming the file, when it is there but no regular file (a folder, a pipe, a
// device), before anything reads it.
void require_regular_source(const std::string& src);

// Opens and prepares the source. Throws PdfError, naming the file, when it is no regular file, empty,
// unreadable, protected by a password or without pages.
SourceDocument open_source_document(fz_context* ctx, const std::string& src);

}  // namespace redact

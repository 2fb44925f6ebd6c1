#pragma once
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

namespace redact {
void prepare_page_for_redaction(fz_context* ctx, pdf_document* doc, pdf_page* page,
                                const std::vector<fz_rect>& marks);
void tidy_page_content(fz_context* ctx, pdf_document* doc, pdf_page* page);
}  // namespace redact

#pragma once
// Content rewriting that runs on a page before MuPDF 1.21's own redaction, so that its result is
// what the marks promise: covered line art goes, everything else stays where it was.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

namespace redact {

// Rewrites the page's content (and every form XObject it draws, into private copies) so that
// pdf_redact_page afterwards does the right thing: line art (subpaths) entirely covered by one of
// the marks is removed, all other line art stays; each BT is followed by an identity Tm so a
// removed text object's pending move cannot shift the next one; form /Matrix is hoisted into a q cm
// Do Q in the caller so MuPDF judges glyphs inside forms at the right place; a form that draws
// itself (directly or indirectly) has that Do dropped. marks are rectangles in PDF user space (y
// up), as pdf_redact_page's annotations will hold them. Throws redact::PdfError on MuPDF failure.
void prepare_page_for_redaction(fz_context* ctx, pdf_document* doc, pdf_page* page,
                                const std::vector<fz_rect>& marks);

// Optional post-pass (no marks): moves colour/width operators out of path objects again.
void tidy_page_content(fz_context* ctx, pdf_document* doc, pdf_page* page);

}  // namespace redact

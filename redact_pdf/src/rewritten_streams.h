#pragma once
// The streams that one page's redaction writes, kept small until the document is saved.
//
// Each pass over a page (the pre-pass, MuPDF's redaction, the tidy pass) writes the page's
// content anew, uncompressed, and the document holds every version until the save drops the
// unreachable ones. Over a set of sheets that grows with the page count. Once the page is done,
// the versions it no longer uses are emptied and the ones it uses are deflated at once, which
// the save would otherwise do at the end: the copy is the same, the memory stays flat.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace redact {

class RewrittenStreams {
 public:
  // Remembers which objects exist before the page is rewritten.
  RewrittenStreams(fz_context* ctx, pdf_document* doc);
  // Empties the streams made since then that the page does not reach, and deflates the ones it
  // does. Throws redact::PdfError on MuPDF failure.
  void settle(pdf_page* page) const;

 private:
  fz_context* ctx_;
  pdf_document* doc_;
  int first_new_;  // object number of the first object made for this page
};

}  // namespace redact

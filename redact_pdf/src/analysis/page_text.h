#pragma once
// A page's text, read the way every reader reads it, and the search of terms in it.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "page_geometry.h"
#include "page_reading.h"
#include "redact_pdf/mupdf/owned.h"
#include "term_match.h"
#include "term_prefilter.h"

namespace redact {

// The page's structured text, in visible space. The contents are run directly, not from a
// recording: a recording leaves out text that a clip hides, yet that text is in the file and
// every extractor reads it. Hidden layers are read too.
mupdf::StextPage read_page_stext(fz_context* ctx, pdf_page* page);

class PageText {
 public:
  PageText(fz_context* ctx, pdf_page* page, const PageGeometry& geometry);
  // Over text already read (see analyse_page).
  PageText(mupdf::StextPage stext, const PageGeometry& geometry);
  // False only when the term cannot occur on the page.
  bool may_occur(const MatchTerm& term) const { return prefilter_.may_occur(term); }
  // One rectangle in page space per line of each occurrence; an occurrence found in both
  // readings counts once.
  std::vector<fz_rect> search(const MatchTerm& term) const;
  fz_stext_page* get() const { return stext_.get(); }
  const PageGeometry& geometry() const { return geometry_; }
  const PageReading& reading() const { return reading_; }
  const TermPrefilter& prefilter() const { return prefilter_; }

 private:
  const PageGeometry& geometry_;
  mupdf::StextPage stext_;
  PageReading reading_;
  TermPrefilter prefilter_;
};

// search() over another reading of the same page.
std::vector<fz_rect> search_reading(const PageReading& reading, const PageGeometry& geometry,
                                    const MatchTerm& term);

// The page's plain text, as MuPDF writes it: each line and a line break, one more per block.
std::string plain_text(fz_context* ctx, fz_stext_page* stext);

}  // namespace redact

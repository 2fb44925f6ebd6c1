#pragma once
// Redaction marks of one page, kept in the engine's own list, and their application.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "page_geometry.h"
#include "redact_pdf/job_options.h"

namespace redact {

// What applying a page's marks did that the user must hear of.
class TouchedImages;

struct AppliedMarks {
  // Images covering at least half of the page's visible area were removed whole.
  bool lost_most_of_page = false;
  int removed_images = 0, blanked_images = 0;  // drawings of images removed whole, or blanked
};

// The rectangle with each coordinate held within reach of any page (far beyond every page, so
// that it still covers all it covered); throws PdfError when one is not a number, as no mark
// can be placed there.
fz_rect within_reach(fz_rect r);

class PageMarks {
 public:
  explicit PageMarks(const PageGeometry& geometry) : geometry_(geometry) {}
  const PageGeometry& geometry() const { return geometry_; }
  // Marks a rectangle of page space for redaction with black fill; throws PdfError when a
  // coordinate is not a number.
  void mark(fz_rect page_rect);
  // Takes the Redact annotations the file already holds as marks: they say what its author
  // wanted gone.
  void take_existing_redactions(fz_context* ctx, pdf_page* page);
  bool empty() const { return pdf_marks_.empty(); }
  size_t size() const { return pdf_marks_.size(); }
  // The marks in PDF user space, normalised.
  const std::vector<fz_rect>& pdf_rects() const { return pdf_marks_; }
  // The marks in visible space, as the page's text stands in it.
  std::vector<fz_rect> visible_rects() const;
  // Rewrites the page's content once: text under the marks, images touching them (or, with
  // ImageHandling::Pixels, their pixels under the marks) and line art they cover entirely go,
  // and the marks are painted black.
  // The image objects the marks touch are noted in `touched`, when given.
  AppliedMarks apply(fz_context* ctx, pdf_document* doc, pdf_page* page, int threads = 1,
                     ImageHandling images = ImageHandling::Remove,
                     TouchedImages* touched = nullptr) const;

 private:
  PageGeometry geometry_;
  std::vector<fz_rect> pdf_marks_;
};

}  // namespace redact

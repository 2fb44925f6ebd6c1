#pragma once
// Pixel-level redaction of one drawing of an image: the pixels whose area a mark touches are
// blanked in the image data itself (and in its soft mask or mask), the rest stays as it was.
#include <mupdf/fitz.h>

#include <vector>

#include "mark_index.h"

namespace redact {

struct BlankOutcome {
  enum Kind {
    Untouched,    // no pixel lies under a mark: the image stays as it is
    Covered,      // the image lies wholly inside a mark: it goes whole
    Blanked,      // `image` is a new reference to the blanked copy
    Unblankable,  // a kind of image this cannot blank safely: it goes whole
  };
  Kind kind = Untouched;
  fz_image* image = nullptr;
};

// One drawing of an image: its unit square's place (PDF user space of a page) and the marks of
// that page near it.
struct ImageDrawing {
  fz_matrix ctm;
  std::vector<fz_rect> marks;
};

// The image with the pixels blanked that the marks touch at any of the drawings (and in its
// soft mask or mask). Throws PdfError or std::bad_alloc.
BlankOutcome blank_under_drawings(fz_context* ctx, const std::vector<ImageDrawing>& drawings,
                                  fz_image* image);

class ImageBlanker {
 public:
  // marks: PDF user space of the page.
  explicit ImageBlanker(const MarkIndex& marks) : marks_(marks) {}
  // ctm maps the image's unit square to the page's PDF user space. Never throws: any failure
  // makes the image Unblankable, so that nothing under a mark is ever left in it. Called from
  // inside MuPDF's interpreter, which it never longjmps out of.
  BlankOutcome blank(fz_context* ctx, fz_matrix ctm, fz_image* image) const noexcept;
  // The marks that overlap the box (PDF user space).
  std::vector<fz_rect> marks_near(fz_rect bounds) const;

 private:
  const MarkIndex& marks_;
};

}  // namespace redact

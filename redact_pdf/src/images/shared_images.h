#pragma once
// An image object drawn in more than one place (twice on a page, clipped elsewhere, on another
// page, in an appearance): the pixels a mark touches at one drawing go from the image object
// itself once every page is done, so that no other drawing of it keeps them for a reader that
// pulls images out of the file.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <map>
#include <vector>

#include "image_blanking.h"

namespace redact {

class TouchedImages {
 public:
  // A drawing of image object `object` that the page's marks (PDF user space) touched. Called
  // from inside MuPDF's interpreter: never throws; what cannot be noted fails blank_in_place.
  void note(int object, fz_matrix ctm, const std::vector<fz_rect>& marks) noexcept;

  // Blanks, in each image noted that the copy still draws or refers to, the pixels the marks
  // touched at any of its drawings; one that cannot be blanked becomes a single blank pixel.
  // Throws PdfError.
  void blank_in_place(fz_context* ctx, pdf_document* doc) const;

 private:
  std::map<int, std::vector<ImageDrawing>> drawings_;
  bool lost_ = false;
};

}  // namespace redact

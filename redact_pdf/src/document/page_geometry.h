#pragma once
// Page space (unrotated, top-left origin, y down) and visible space (after /Rotate).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace redact {

struct PageGeometry {
  int rotation = 0;           // 0, 90, 180 or 270, clockwise
  float w = 0, h = 0;         // unrotated width and height
  float W = 0, H = 0;         // visible width and height
  fz_matrix page_to_visible;  // fz_identity for rotation 0
  fz_matrix visible_to_page;
  fz_matrix pdf_to_visible;   // PDF user space (y up) to visible space

  fz_point to_visible(fz_point p) const { return fz_transform_point(p, page_to_visible); }
  fz_rect visible_rect_to_page(fz_rect r) const { return fz_transform_rect(r, visible_to_page); }
  fz_rect page_rect_to_visible(fz_rect r) const { return fz_transform_rect(r, page_to_visible); }
  fz_matrix page_to_pdf() const;
};

// The mapping for a rotation and the unrotated size; the rotation is normalised first.
PageGeometry make_geometry(int rotation, float w, float h);

int normalise_rotation(int degrees);

// Reads the page's rotation and box. Throws PdfError.
PageGeometry page_geometry(fz_context* ctx, pdf_page* page);

}  // namespace redact

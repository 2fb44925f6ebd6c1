#include "page_geometry.h"

#include <cmath>

#include "redact_pdf/mupdf/guard.h"

namespace redact {

int normalise_rotation(int degrees) {
  // As MuPDF does: negatives modulo 360, then the nearest multiple of 90.
  int r = degrees % 360;
  if (r < 0) r += 360;
  r = ((r + 45) / 90) * 90;
  return r % 360;
}

PageGeometry make_geometry(int rotation, float w, float h) {
  PageGeometry g;
  g.rotation = normalise_rotation(rotation);
  g.w = w;
  g.h = h;
  switch (g.rotation) {
    case 90:
      g.page_to_visible = fz_make_matrix(0, 1, -1, 0, h, 0);
      break;
    case 180:
      g.page_to_visible = fz_make_matrix(-1, 0, 0, -1, w, h);
      break;
    case 270:
      g.page_to_visible = fz_make_matrix(0, -1, 1, 0, 0, w);
      break;
    default:
      g.page_to_visible = fz_identity;
  }
  const bool turned = g.rotation == 90 || g.rotation == 270;
  g.W = turned ? h : w;
  g.H = turned ? w : h;
  g.visible_to_page = fz_invert_matrix(g.page_to_visible);
  g.pdf_to_visible = fz_identity;
  return g;
}

fz_matrix PageGeometry::page_to_pdf() const {
  return fz_concat(page_to_visible, fz_invert_matrix(pdf_to_visible));
}

PageGeometry page_geometry(fz_context* ctx, pdf_page* page) {
  int rotate = 0;
  fz_rect bounds{};
  fz_matrix ctm = fz_identity;
  mupdf::guarded(ctx, [&] {
    rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Rotate)));
    bounds = fz_bound_page(ctx, &page->super);
    fz_rect box;
    pdf_page_transform(ctx, page, &box, &ctm);
  });
  const int rotation = normalise_rotation(rotate);
  const float W = bounds.x1 - bounds.x0;
  const float H = bounds.y1 - bounds.y0;
  const bool turned = rotation == 90 || rotation == 270;
  PageGeometry g = make_geometry(rotation, turned ? H : W, turned ? W : H);
  g.pdf_to_visible = ctm;
  return g;
}

}  // namespace redact

#include "redaction_marks.h"

#include <algorithm>

#include "content_pass.h"
#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

fz_rect normalised(fz_rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// A Redact annotation's areas: the box of each quadrilateral, or its rectangle.
void add_annotation_areas(fz_context* ctx, pdf_obj* annot, std::vector<fz_rect>& out) {
  mupdf::guarded(ctx, [&] {
    pdf_obj* quads = pdf_dict_get(ctx, annot, PDF_NAME(QuadPoints));
    const int n = pdf_array_len(ctx, quads);
    if (n >= 8) {
      for (int i = 0; i + 8 <= n; i += 8)
        out.push_back(normalised(fz_rect_from_quad(pdf_to_quad(ctx, quads, i))));
    } else {
      out.push_back(normalised(pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect))));
    }
  });
}

}  // namespace

void PageMarks::mark(fz_rect page_rect) {
  const fz_matrix visible_to_pdf = fz_invert_matrix(geometry_.pdf_to_visible);
  pdf_marks_.push_back(
      normalised(fz_transform_rect(geometry_.page_rect_to_visible(page_rect), visible_to_pdf)));
}

void PageMarks::take_existing_redactions(fz_context* ctx, pdf_page* page) {
  using namespace pdfobj;
  pdf_obj* annots = get(ctx, page->obj, PDF_NAME(Annots));
  if (!is_array(ctx, annots)) return;
  for (int i = 0, n = length(ctx, annots); i < n; ++i) {
    pdf_obj* annot = at(ctx, annots, i);
    if (is_dict(ctx, annot) && mupdf::guarded(ctx, [&] {
          return pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Redact));
        }))
      add_annotation_areas(ctx, annot, pdf_marks_);
  }
}

std::vector<fz_rect> PageMarks::visible_rects() const {
  std::vector<fz_rect> out;
  out.reserve(pdf_marks_.size());
  for (const fz_rect& r : pdf_marks_) out.push_back(fz_transform_rect(r, geometry_.pdf_to_visible));
  return out;
}

AppliedMarks PageMarks::apply(fz_context* ctx, pdf_document* doc, pdf_page* page, int threads,
                              ImageHandling images, TouchedImages* touched) const {
  ContentPassOptions options;
  options.touched = touched;
  options.threads = threads;
  options.images = images;
  options.page_box = normalised(fz_transform_rect(fz_make_rect(0, 0, geometry_.W, geometry_.H),
                                                  fz_invert_matrix(geometry_.pdf_to_visible)));
  const ContentPassReport report = rewrite_page_content(ctx, doc, page, pdf_marks_, options);
  const fz_rect& box = options.page_box;
  const double page_area = double(box.x1 - box.x0) * double(box.y1 - box.y0);
  AppliedMarks applied;
  // A blank page passed off as a masked drawing is the fault this guards against: half the page
  // gone is reason enough to say so.
  applied.lost_most_of_page = page_area > 0 && report.removed_image_area >= page_area / 2;
  applied.removed_images = report.removed_images;
  applied.blanked_images = report.blanked_images;
  return applied;
}

}  // namespace redact

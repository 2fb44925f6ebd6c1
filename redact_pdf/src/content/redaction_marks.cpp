#include "redaction_marks.h"

#include <algorithm>
#include <cmath>

#include "content_pass.h"
#include "pdf_objects.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "written_numbers.h"

namespace redact {

namespace {

// Out of reach of every page and still a number that MuPDF's rectangles hold (it takes
// coordinates past about 2e9 for "infinite").
constexpr double kReach = 1e7;

double within_reach(double v) {
  if (std::isnan(v)) throw PdfError("a mark's place on the page is not a number");
  return std::clamp(v, -kReach, kReach);
}

fz_rect normalised(fz_rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// A Redact annotation's areas: the box of each quadrilateral, or its rectangle. Numbers too
// long for MuPDF are read from the file, as other readers read them.
void add_annotation_areas(fz_context* ctx, pdf_document* doc, pdf_obj* annot,
                          std::vector<fz_rect>& out) {
  const int num = mupdf::guarded(ctx, [&] { return pdf_to_num(ctx, annot); });
  const auto numbers = [&](pdf_obj* key) {
    if (num > 0) return written_numbers(ctx, doc, num, key);
    std::vector<double> read;
    pdf_obj* array = pdfobj::get(ctx, annot, key);
    for (int i = 0, n = pdfobj::is_array(ctx, array) ? pdfobj::length(ctx, array) : 0; i < n; ++i)
      read.push_back(mupdf::guarded(ctx, [&] { return pdf_array_get_real(ctx, array, i); }));
    return read;
  };
  const auto point = [](const std::vector<double>& v, size_t i) {
    return fz_make_point(float(within_reach(v[i])), float(within_reach(v[i + 1])));
  };
  const std::vector<double> quads = numbers(PDF_NAME(QuadPoints));
  if (quads.size() >= 8) {
    for (size_t i = 0; i + 8 <= quads.size(); i += 8) {
      const fz_quad q =
          fz_make_quad(point(quads, i).x, point(quads, i).y, point(quads, i + 2).x,
                       point(quads, i + 2).y, point(quads, i + 4).x, point(quads, i + 4).y,
                       point(quads, i + 6).x, point(quads, i + 6).y);
      out.push_back(normalised(fz_rect_from_quad(q)));
    }
    return;
  }
  const std::vector<double> rect = numbers(PDF_NAME(Rect));
  if (rect.size() == 4)
    out.push_back(normalised(
        fz_make_rect(point(rect, 0).x, point(rect, 0).y, point(rect, 2).x, point(rect, 2).y)));
}

}  // namespace

fz_rect within_reach(fz_rect r) {
  return fz_make_rect(float(within_reach(r.x0)), float(within_reach(r.y0)),
                      float(within_reach(r.x1)), float(within_reach(r.y1)));
}

void PageMarks::mark(fz_rect page_rect) {
  const fz_matrix visible_to_pdf = fz_invert_matrix(geometry_.pdf_to_visible);
  const fz_rect visible = within_reach(geometry_.page_rect_to_visible(within_reach(page_rect)));
  pdf_marks_.push_back(within_reach(normalised(fz_transform_rect(visible, visible_to_pdf))));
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
      add_annotation_areas(ctx, page->doc, annot, pdf_marks_);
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

#include "redaction_marks.h"

#include "content_prepass.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "rewritten_streams.h"

namespace redact {

void PageMarks::mark(fz_rect page_rect) {
  const fz_rect visible = geometry_.page_rect_to_visible(page_rect);
  mupdf::Annot annot(ctx_, mupdf::guarded(ctx_, [&] {
                       return pdf_create_annot(ctx_, page_, PDF_ANNOT_REDACT);
                     }));
  fz_rect stored{};
  mupdf::guarded(ctx_, [&] {
    pdf_set_annot_rect(ctx_, annot.get(), visible);
    stored = pdf_dict_get_rect(ctx_, pdf_annot_obj(ctx_, annot.get()), PDF_NAME(Rect));
  });
  pdf_marks_.push_back(stored);
}

void PageMarks::apply() {
  if (pdf_marks_.empty()) return;
  const RewrittenStreams rewritten(ctx_, doc_);
  prepare_page_for_redaction(ctx_, doc_, page_, pdf_marks_);
  pdf_redact_options options{};
  options.black_boxes = 1;
  options.image_method = PDF_REDACT_IMAGE_REMOVE;
  mupdf::guarded(ctx_, [&] { pdf_redact_page(ctx_, doc_, page_, &options); });
  tidy_page_content(ctx_, doc_, page_);
  rewritten.settle(page_);
}

}  // namespace redact

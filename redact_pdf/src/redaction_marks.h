#pragma once
// Redaction marks of one page and their application.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "page_geometry.h"

namespace redact {

class PageMarks {
 public:
  PageMarks(fz_context* ctx, pdf_document* doc, pdf_page* page, const PageGeometry& geometry)
      : ctx_(ctx), doc_(doc), page_(page), geometry_(geometry) {}
  // Marks a rectangle of page space for redaction with black fill.
  void mark(fz_rect page_rect);
  bool empty() const { return pdf_marks_.empty(); }
  size_t size() const { return pdf_marks_.size(); }
  // The marks in PDF user space, as annotation rectangles are stored.
  const std::vector<fz_rect>& pdf_rects() const { return pdf_marks_; }
  // Removes text under the marks, images touching them and line art they cover entirely,
  // and paints the marks black. A page without marks stays unchanged. Marks made after an
  // apply are applied by the next one.
  void apply();

 private:
  fz_context* ctx_;
  pdf_document* doc_;
  pdf_page* page_;
  const PageGeometry& geometry_;
  std::vector<fz_rect> pdf_marks_;  // PDF user space, as the annotations store them
};

}  // namespace redact

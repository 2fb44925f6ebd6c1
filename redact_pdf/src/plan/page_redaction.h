#pragma once
// Carries out the planned pages on the document that becomes the copy, one page after the other.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/result.h"
#include "shared_images.h"
#include "strip_label.h"
#include "term_set.h"

namespace redact {

class PageRedaction {
 public:
  PageRedaction(fz_context* ctx, const JobOptions& options, const TermSet& terms, int threads);

  // Applies one page's plan: its marks go, its annotations over them or holding a term go, and
  // the label is written into the largest strip box. Its notices join the result.
  // Throws PlanError when the planned page is not the size of the source's.
  void redact_page(pdf_document* doc, pdf_page* page, int index, const PlannedPage& planned,
                   Result& result);

  // Once every page is done: the image objects a mark touched lose those pixels wherever else
  // they are drawn. Throws PdfError.
  void finish(pdf_document* doc) const;

  // What the labels wrote, for the check of the copy.
  const std::vector<WrittenLabel>& labels() const { return labels_; }

 private:
  void write_page_label(pdf_document* doc, pdf_page* page, int index, const PageGeometry& g,
                        const std::vector<PlanBox>& strip_boxes);

  fz_context* ctx_;
  std::string label_;
  const TermSet& terms_;
  int threads_;  // for deflating what a page's pass wrote
  ImageHandling images_;
  std::vector<WrittenLabel> labels_;
  TouchedImages touched_;
};

}  // namespace redact

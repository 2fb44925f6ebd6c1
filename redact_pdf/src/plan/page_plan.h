#pragma once
// What the redaction of one page will do, worked out from the page alone, so that pages can be
// planned on several threads, each with a document of its own: where the strip lies, which areas
// are marked, and how often each term was found there.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <utility>
#include <vector>

#include "redact_pdf/plan.h"
#include "redaction_marks.h"
#include "strip_mode.h"
#include "term_set.h"

namespace redact {

class OcrService;
class PageReading;
class TermPrefilter;

using TermHits = std::vector<std::pair<std::string, int>>;  // in order of first hit

PlanBox plan_box(fz_rect visible);

// Adds n hits of term, keeping the order in which terms were first hit.
void add_hits(TermHits& hits, const std::string& term, int n);

struct PagePlan {
  explicit PagePlan(const PageGeometry& geometry) : marks(geometry) {}

  PageMarks marks;                   // the strip, the file's own Redact annotations, the terms
  std::vector<fz_rect> strip_boxes;  // visible space; several where a title block is stepped
  std::string strip_description;     // empty without a strip
  std::vector<PlanBox> redactions;   // the file's own Redact annotations, visible space
  std::vector<PlannedHit> found;     // one for each term's mark, in the order they were made
  std::vector<PlanBox> images;       // drawings of images the marks touch, visible space
};

class PagePlanner {
 public:
  // With ocr, what is drawn (outlines, scans) is read as well and its terms marked.
  PagePlanner(const StripMode& mode, const TermSet& terms, OcrService* ocr = nullptr);
  PagePlanner(const PagePlanner&) = delete;  // match_ refers into terms_
  // Reads the page (it is not changed); the planner itself is only read, so that threads may
  // share it. Throws PdfError when the page cannot be read.
  PagePlan plan(fz_context* ctx, pdf_page* page) const;

 private:
  size_t mark_found(const PageReading& reading, const TermPrefilter& prefilter, PagePlan& plan,
                    bool anew_only) const;
  void mark_what_the_marks_laid_bare(fz_stext_page* text, PagePlan& plan) const;
  void mark_drawn_terms(fz_context* ctx, pdf_page* page, PagePlan& plan) const;
  static void find_touched_images(fz_context* ctx, pdf_page* page, PagePlan& plan);

  const StripMode& mode_;
  const TermSet terms_;
  const std::vector<MatchTerm>& match_ = terms_.match();
  bool any_found_anew_ = false;  // a term that a cut can lay bare
  OcrService* ocr_;
};

}  // namespace redact

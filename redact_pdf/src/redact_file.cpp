#include <memory>
#include <mutex>
#include <optional>

#include "document_scrub.h"
#include "drawn_leaks.h"
#include "font_names.h"
#include "leak_check.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "page_plan.h"
#include "page_redaction.h"
#include "page_threads.h"
#include "pdf_file.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "source_document.h"
#include "strip_mode.h"
#include "term_set.h"

namespace redact {

namespace {

// Counts the steps of one file for its progress report: each page planned, each page of the copy
// written and each checked, as far as the call does them. Steps come from the file's threads.
class StepCounter {
 public:
  StepCounter(const ProgressReport& report, int total) : report_(report), total_(total) {}
  void step() {
    if (!report_) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    report_(++done_, total_);
  }
  void add_steps(int more) {
    const std::lock_guard<std::mutex> lock(mutex_);
    total_ += more;
  }

 private:
  const ProgressReport& report_;
  int total_;
  int done_ = 0;
  std::mutex mutex_;
};

std::string checked_output_path(const std::string& src, const JobOptions& options) {
  if (const auto refusal = suffix_refusal(options.suffix)) throw OutputError(*refusal);
  const std::string dst = copy_path(src, options);
  if (same_file(src, dst) || src == dst)
    throw OutputError("output path is the source file itself: " + dst);
  return dst;
}

PlannedPage planned_page(const PagePlan& plan) {
  PlannedPage page;
  page.width = plan.marks.geometry().W;
  page.height = plan.marks.geometry().H;
  page.strip = plan.strip_description;
  for (const fz_rect& box : plan.strip_boxes) page.strip_boxes.push_back(plan_box(box));
  page.hits = plan.found;
  page.redactions = plan.redactions;
  page.images = plan.images;
  return page;
}

// The pages are planned on the file's threads, each with a document of its own.
std::vector<PlannedPage> plan_pages(fz_context* ctx, pdf_document* doc, const std::string& src,
                                    const JobOptions& options, const TermSet& terms,
                                    OcrService* ocr, StepCounter& steps) {
  const StripMode mode = parse_strip_mode(options.strip);
  const PagePlanner planner(mode, terms, ocr);
  return map_pages(
      ctx, doc, src, options.threads,
      [&](fz_context* page_ctx, pdf_document* page_doc, int index) {
        mupdf::Page page(page_ctx, mupdf::guarded(page_ctx, [&] {
                           return pdf_load_page(page_ctx, page_doc, index);
                         }));
        PlannedPage planned = planned_page(planner.plan(page_ctx, page.get()));
        steps.step();
        return planned;
      },
      [&](fz_context* page_ctx, pdf_document* page_doc) {
        prepare_pages(page_ctx, page_doc, src);
      });
}

struct WrittenCopy {
  Result result;
  std::vector<WrittenLabel> labels;
  std::unique_ptr<platform::TemporaryFile> file;  // not yet under result.dst
};

// Writes the copy page after page; the source document is closed when it is saved.
WrittenCopy write_copy(fz_context* ctx, SourceDocument source, const FilePlan& plan,
                       const TermSet& terms, int threads, StepCounter& steps) {
  WrittenCopy copy;
  copy.result.src = plan.src;
  copy.result.dst = checked_output_path(plan.src, plan.options);
  if (plan.pages.size() != static_cast<size_t>(source.pages))
    throw PlanError("the plan has " + std::to_string(plan.pages.size()) + " pages, but " +
                    plan.src + " has " + std::to_string(source.pages));
  pdf_document* doc = source.doc.get();
  // Counted here, on the source as it is, before the pages change it: a plan's own count is for
  // the reviewer to read and may have been edited with the rest of the plan.
  copy.result.carrier_texts_removed = count_carrier_texts_holding_terms(ctx, doc, terms);
  PageRedaction redaction(ctx, plan.options, terms, threads);
  for (int i = 0; i < source.pages; ++i) {
    mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc, i); }));
    redaction.redact_page(doc, page.get(), i, plan.pages[static_cast<size_t>(i)], copy.result);
    steps.step();  // a long file's writing is work, not a hang
  }
  redaction.finish(doc);
  scrub_document_carriers(ctx, doc, terms);
  for (std::string& notice : standard_font_notices(ctx, doc, terms))
    copy.result.notices.push_back(std::move(notice));
  copy.file = save_copy(ctx, doc, copy.result.dst);
  copy.result.strip = strip_summary(plan);
  copy.result.hits = covered_hits(plan);
  copy.labels = redaction.labels();
  return copy;
}

// The copy is checked before it takes its name: a run ended during the check, or a check that
// fails, leaves nothing under the output name to be sent out. A leaking copy is named all the
// same, and reported so.
void check_copy(fz_context* ctx, WrittenCopy& copy, const TermSet& terms, int threads,
                OcrService* ocr, StepCounter& steps) {
  Result& result = copy.result;
  // Until it is named, the copy is a temporary that goes with the object if the check throws.
  result.leaked = leak_check(
      ctx, PdfFile(*copy.file), terms, copy.labels, threads, [&] { steps.step(); }, ocr,
      &result.leak_places);
}

Result named(WrittenCopy copy) {
  name_copy(*copy.file);
  copy.result.ok = copy.result.leaked.empty();
  return std::move(copy.result);
}

// Writes and checks the copy; where the check reads a term in a page's drawing that the plan
// missed, marks it there and writes the copy once more from the source, so that it comes out
// clean rather than leaking. One more round at most: what it still reads is reported.
Result write_checked_copy(fz_context* ctx, SourceDocument source, FilePlan plan,
                          const TermSet& terms, int threads, OcrService* ocr, StepCounter& steps) {
  WrittenCopy copy = write_copy(ctx, std::move(source), plan, terms, threads, steps);
  check_copy(ctx, copy, terms, threads, ocr, steps);
  if (!ocr || copy.result.leaked.empty() || !mark_drawn_leaks(plan, copy.result.leak_places))
    return named(std::move(copy));
  SourceDocument again = open_source_document(ctx, plan.src);
  steps.add_steps(2 * again.pages);
  WrittenCopy second = write_copy(ctx, std::move(again), plan, terms, threads, steps);
  check_copy(ctx, second, terms, threads, ocr, steps);
  return named(std::move(second));
}

FilePlan plan_source(fz_context* ctx, const SourceDocument& source, const std::string& src,
                     const JobOptions& options, const std::vector<std::string>& plain_terms,
                     const TermSet& terms, OcrService* ocr, StepCounter& steps) {
  FilePlan plan;
  plan.src = src;
  plan.options = options;
  plan.terms = plain_terms;
  plan.pages = plan_pages(ctx, source.doc.get(), src, options, terms, ocr, steps);
  return plan;
}

// What every run on a file starts with, before the file is touched: its terms and patterns
// compiled, the output name checked, and the reader of drawn text started (a reader that cannot
// start fails every file alike).
struct FileStart {
  FileStart(const std::string& src, const JobOptions& options,
            const std::vector<std::string>& plain_terms)
      : terms(plain_terms, options.patterns) {
    require_regular_source(src);
    checked_output_path(src, options);
    ocr = start_ocr(options, terms);
  }
  // The result with what the text reader's libraries said while it read the file.
  Result finish(Result result) const {
    if (ocr) result.diagnostics = ocr->diagnostics();
    return result;
  }
  TermSet terms;
  std::unique_ptr<OcrService> ocr;
};

}  // namespace

FilePlan plan_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& plain_terms, Context& context,
                   const ProgressReport& progress) {
  const FileStart start(src, options, plain_terms);
  fz_context* ctx = context.get();
  const SourceDocument source = open_source_document(ctx, src);
  StepCounter steps(progress, source.pages);
  FilePlan plan =
      plan_source(ctx, source, src, options, plain_terms, start.terms, start.ocr.get(), steps);
  plan.carrier_texts_with_terms = count_carrier_texts_holding_terms(ctx, source.doc.get(), start.terms);
  plan.digest = file_digest(src);
  return plan;
}

Result apply_plan(const FilePlan& plan, Context& context, const ProgressReport& progress,
                  int threads) {
  const FileStart start(plan.src, plan.options, plan.terms);
  fz_context* ctx = context.get();
  if (file_digest(plan.src) != plan.digest)
    throw PlanError("the plan was made for another version of " + plan.src + ": plan it again");
  SourceDocument source = open_source_document(ctx, plan.src);
  StepCounter steps(progress, 2 * source.pages);
  return start.finish(write_checked_copy(ctx, std::move(source), plan, start.terms, threads,
                                         start.ocr.get(), steps));
}

Result redact_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& plain_terms, Context& context,
                   const ProgressReport& progress) {
  // The patterns are compiled once for the file and searched with the terms everywhere.
  const FileStart start(src, options, plain_terms);
  fz_context* ctx = context.get();
  SourceDocument source = open_source_document(ctx, src);
  StepCounter steps(progress, 3 * source.pages);
  FilePlan plan =
      plan_source(ctx, source, src, options, plain_terms, start.terms, start.ocr.get(), steps);
  return start.finish(write_checked_copy(ctx, std::move(source), std::move(plan), start.terms,
                                         options.threads, start.ocr.get(), steps));
}

}  // namespace redact

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include "annotation_scrub.h"
#include "document_scrub.h"
#include "image_notice.h"
#include "leak_check.h"
#include "ligature_names.h"
#include "ocr_setup.h"
#include "page_plan.h"
#include "page_threads.h"
#include "page_tree.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "strip_label.h"
#include "strip_mode.h"
#include "term_set.h"

namespace redact {

namespace {

constexpr const char* kDefaultLabel = "CONFIDENTIAL";

// Carries out each page's plan on the document that becomes the copy, one page after the other.
class Redactor {
 public:
  Redactor(fz_context* ctx, const JobOptions& options, const TermSet& terms)
      : ctx_(ctx),
        label_(options.label.value_or(kDefaultLabel)),
        terms_(terms),
        threads_(options.threads),
        images_(options.images) {}

  void redact_page(pdf_document* doc, pdf_page* page, int index, const PagePlan& plan,
                   Result& result, std::vector<std::string>& strips) {
    if (!plan.strip_description.empty()) strips.push_back(plan.strip_description);
    for (const auto& [term, n] : plan.hits) add_hits(result.hits, term, n);
    if (plan.marks.apply(ctx_, doc, page, threads_, images_).lost_most_of_page)
      result.notices.push_back(lost_image_notice(index, images_));
    scrub_page_annotations(ctx_, doc, page, plan.marks.pdf_rects(), terms_);
    if (!plan.strip_boxes.empty() && !label_.empty()) write_page_label(doc, page, index, plan);
  }

  // What the labels wrote, for the check of the copy.
  const std::vector<WrittenLabel>& labels() const { return labels_; }

 private:
  void write_page_label(pdf_document* doc, pdf_page* page, int index, const PagePlan& plan) {
    try {
      const PageGeometry& g = plan.marks.geometry();
      const int turn = ((plan.label_upright ? 0 : 90) + g.rotation) % 360;
      WrittenLabel written;
      written.page = index;
      if (write_label(ctx_, doc, page, g, plan.label_box, label_font_size(plan.label_across), turn,
                      label_, &written))
        labels_.push_back(std::move(written));
    } catch (...) {
      // A page whose label cannot be written simply has none.
    }
  }

  fz_context* ctx_;
  std::string label_;
  const TermSet& terms_;
  int threads_;  // for deflating what a page's pass wrote
  ImageHandling images_;
  std::vector<WrittenLabel> labels_;
};

std::string join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// MuPDF's words for a file it cannot read name neither the file nor, for an empty one, the
// trouble ("cannot tell in file"): say which file it is, and that it is empty.
mupdf::Document open_source(fz_context* ctx, const std::string& src) {
  std::error_code ec;
  if (std::filesystem::file_size(src, ec) == 0 && !ec)
    throw PdfError("cannot open " + src + ": the file is empty");
  try {
    return mupdf::Document(
        ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
  } catch (const PdfError& e) {
    const std::string message = e.what();
    if (message.find(src) != std::string::npos) throw;
    throw PdfError("cannot open " + src + ": " + message);
  }
}

// A damaged cross-reference table is repaired when MuPDF first meets a broken object. A repair
// in the middle of a page's redaction leaves MuPDF holding objects of the old table, and it
// crashed in pdf_create_annot. Meeting every object once, before any page is loaded, makes the
// repair happen here; an object that cannot be read stays missing, as it would anyway.
// A repair that meets a stray huge object number makes a table of millions of entries, which
// the garbage-collected save compares pair by pair without end. No real file holds more
// objects than it has bytes.
void refuse_absurd_table(fz_context* ctx, pdf_document* doc, const std::string& src) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(src, ec);
  const int objects = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  if (!ec && static_cast<std::uintmax_t>(objects) > bytes)
    throw PdfError("cannot redact " + src +
                   ": the cross-reference table is damaged beyond repair (" +
                   std::to_string(objects) + " objects in " + std::to_string(bytes) + " bytes)");
}

void repair_before_pages(fz_context* ctx, pdf_document* doc, const std::string& src) {
  refuse_absurd_table(ctx, doc, src);
  const auto length = [&] { return mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); }); };
  for (int num = 1; num < length(); ++num) {
    try {
      mupdf::guarded(ctx, [&] { pdf_drop_obj(ctx, pdf_load_object(ctx, doc, num)); });
    } catch (const PdfError&) {
    }
  }
  refuse_absurd_table(ctx, doc, src);  // the repair may have come only now
}

// What every document of the source goes through before its pages are read, so that each thread
// that plans pages sees the pages the copy is made of.
void prepare_pages(fz_context* ctx, pdf_document* doc, const std::string& src) {
  repair_before_pages(ctx, doc, src);
  rebuild_page_tree(ctx, doc);
  spell_out_ligature_names(ctx, doc);
}

// Counts the steps of one file for its progress report: every page planned, every page of the
// copy checked. Steps come from the file's threads.
class StepCounter {
 public:
  StepCounter(const ProgressReport& report, int pages) : report_(report), total_(2 * pages) {}
  void step() {
    if (!report_) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    report_(++done_, total_);
  }

 private:
  const ProgressReport& report_;
  const int total_;
  int done_ = 0;
  std::mutex mutex_;
};

}  // namespace

Result redact_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& plain_terms, Context& context,
                   const ProgressReport& progress) {
  // The patterns are compiled once for the file and searched with the terms everywhere.
  const TermSet terms(plain_terms, options.patterns);
  fz_context* ctx = context.get();
  Result result;
  result.src = src;
  result.dst = output_path(src, options.suffix);
  if (same_file(src, result.dst) || src == result.dst)
    throw OutputError("output path is the source file itself: " + result.dst);

  if (std::filesystem::is_directory(src))
    throw PdfError("cannot open " + src + ": it is a folder, not a PDF file");

  // Before the file is touched: a reader that cannot start fails every file alike.
  const std::unique_ptr<OcrService> ocr = start_ocr(options, terms);
  std::vector<std::string> strips;
  std::vector<WrittenLabel> labels;
  std::optional<StepCounter> steps;
  {
    mupdf::Document doc = open_source(ctx, src);
    if (mupdf::guarded(ctx, [&] { return pdf_needs_password(ctx, doc.get()); }))
      throw PdfError("cannot open " + src + ": the document needs a password");
    prepare_pages(ctx, doc.get(), src);
    const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
    // An empty copy reported clean would pass for a masked drawing; often the page tree is
    // damaged. Refuse it like any file that cannot be read as a drawing.
    if (pages <= 0) throw PdfError("cannot redact " + src + ": the document has no pages");
    steps.emplace(progress, pages);
    const StripMode mode = parse_strip_mode(options.strip);
    const PagePlanner planner(mode, terms, ocr.get());
    // The pages are planned on the file's threads, each with a document of its own; the copy is
    // then written page after page.
    const std::vector<PagePlan> plans = map_pages(
        ctx, doc.get(), src, options.threads,
        [&](fz_context* page_ctx, pdf_document* page_doc, int index) {
          mupdf::Page page(page_ctx, mupdf::guarded(page_ctx, [&] {
                             return pdf_load_page(page_ctx, page_doc, index);
                           }));
          PagePlan plan = planner.plan(page_ctx, page.get());
          steps->step();
          return plan;
        },
        [&](fz_context* page_ctx, pdf_document* page_doc) {
          prepare_pages(page_ctx, page_doc, src);
        });
    Redactor redactor(ctx, options, terms);
    for (int i = 0; i < pages; ++i) {
      mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
      redactor.redact_page(doc.get(), page.get(), i, plans[static_cast<size_t>(i)], result, strips);
    }
    scrub_document_carriers(ctx, doc.get(), terms);
    save_copy(ctx, doc.get(), result.dst);
    labels = redactor.labels();
  }
  result.strip = strips.empty() ? "none" : join(strips, "; ");
  try {
    result.leaked = leak_check(ctx, result.dst, terms, labels, options.threads,
                               [&] { steps->step(); }, ocr.get());
  } catch (...) {
    // A copy that could not be checked must not wait under the output name to be sent out.
    std::error_code ignored;
    std::filesystem::remove(result.dst, ignored);
    throw;
  }
  result.ok = result.leaked.empty();
  return result;
}

}  // namespace redact

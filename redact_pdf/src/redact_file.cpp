#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "annotation_scrub.h"
#include "document_scrub.h"
#include "edge_detection.h"
#include "fixed_number.h"
#include "leak_check.h"
#include "page_recording.h"
#include "page_text.h"
#include "ligature_names.h"
#include "page_tree.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/text.h"
#include "redaction_marks.h"
#include "save_copy.h"
#include "strip_label.h"
#include "strip_mode.h"
#include "term_match.h"

namespace redact {

namespace {

constexpr double kFallbackEdge = 0.86;
constexpr float kTermMargin = 2;
constexpr int kRereadRounds = 3;
constexpr const char* kDefaultLabel = "CONFIDENTIAL";

struct PageStrip {
  bool has_edge = false;
  double edge = 0, top = 0;
  std::string description;
};

std::string auto_description(double edge_fraction, double top_fraction) {
  return "auto " + fixed_number(edge_fraction, 3) + " y" + fixed_number(top_fraction, 2);
}

PageStrip decide_strip(fz_context* ctx, const StripMode& mode, const PageRecording& page) {
  const PageGeometry& g = page.geometry;
  PageStrip s;
  switch (mode.kind) {
    case StripMode::None:
      return s;
    case StripMode::Auto:
      s.has_edge = true;
      if (auto found = detect_strip_edge(ctx, page)) {
        s.edge = found->edge;
        s.top = found->top;
        s.description = auto_description(s.edge / g.W, s.top / g.H);
      } else {
        s.edge = kFallbackEdge * g.W;
        s.description = "fallback 0.86";
      }
      return s;
    case StripMode::Fixed:
      s.has_edge = true;
      s.edge = mode.fraction * g.W;
      s.description = "fixed " + mode.mode_text;
      return s;
  }
  return s;
}

void add_hits(std::vector<std::pair<std::string, int>>& hits, const std::string& term, int n) {
  for (auto& [t, count] : hits) {
    if (t == term) {
      count += n;
      return;
    }
  }
  hits.emplace_back(term, n);
}

class Redactor {
 public:
  Redactor(fz_context* ctx, const JobOptions& options, const std::vector<std::string>& terms)
      : ctx_(ctx),
        mode_(options.strip),
        label_(options.label.value_or(kDefaultLabel)),
        terms_(terms) {
    match_ = match_terms(terms_);
  }

  void redact_page(pdf_document* doc, int index, Result& result, std::vector<std::string>& strips) {
    mupdf::Page page(ctx_, mupdf::guarded(ctx_, [&] { return pdf_load_page(ctx_, doc, index); }));
    PageRecording recording = record_page(ctx_, page.get());
    const PageGeometry& g = recording.geometry;
    const StripMode& mode = strip_mode();
    const PageStrip strip = decide_strip(ctx_, mode, recording);
    if (!strip.description.empty()) strips.push_back(strip.description);

    PageMarks marks(ctx_, doc, page.get(), g);
    fz_rect strip_box{};
    if (strip.has_edge) {
      strip_box = g.visible_rect_to_page(
          fz_make_rect(float(strip.edge), float(strip.top), g.W, g.H));
      marks.mark(strip_box);
    }
    recording.list.reset();  // the page's largest buffer, needed only to find the strip
    if (!terms_.empty()) mark_terms(page.get(), g, marks, result);
    marks.apply();
    mark_what_the_marks_laid_bare(page.get(), g, marks, result);
    scrub_page_annotations(ctx_, doc, page.get(), marks.pdf_rects(), terms_);

    if (strip.has_edge && !label_.empty()) {
      try {
        const int turn = (90 + g.rotation) % 360;
        WrittenLabel written;
        written.page = index;
        if (write_label(ctx_, doc, page.get(), g, strip_box, label_font_size(g.W - strip.edge),
                        turn, label_, &written))
          labels_.push_back(std::move(written));
      } catch (...) {
        // A page whose label cannot be written simply has none.
      }
    }
  }

 // What the labels wrote, for the check of the copy.
  const std::vector<WrittenLabel>& labels() const { return labels_; }

 private:
  // A bad mode fails at the first page, so a document without pages never reads it.
  const StripMode& strip_mode() {
    if (!parsed_) {
      parsed_mode_ = parse_strip_mode(mode_);
      parsed_ = true;
    }
    return parsed_mode_;
  }

  // Marks every term (or only the short ones) on the page; returns how many marks it made.
  size_t mark_terms(pdf_page* page, const PageGeometry& g, PageMarks& marks, Result& result,
                    bool short_only = false) {
    const size_t before = marks.size();
    const PageText text(ctx_, page, g);
    for (size_t i = 0; i < terms_.size(); ++i) {
      if (short_only && !match_[i].whole_word) continue;
      if (!text.may_occur(match_[i])) continue;
      const std::vector<fz_rect> hits = text.search(match_[i]);
      if (hits.empty()) continue;
      add_hits(result.hits, terms_[i], static_cast<int>(hits.size()));
      for (const fz_rect& r : hits)
        marks.mark(fz_make_rect(r.x0 - kTermMargin, r.y0 - kTermMargin, r.x1 + kTermMargin,
                                r.y1 + kTermMargin));
    }
    return marks.size() - before;
  }

  // A mark that cuts a word can leave a short term standing alone ("M8" of "M8x25" when the
  // strip takes "x25"). The page is read again after the marks, until nothing new is found.
  void mark_what_the_marks_laid_bare(pdf_page* page, const PageGeometry& g, PageMarks& marks,
                                     Result& result) {
    const bool any_short =
        std::any_of(match_.begin(), match_.end(), [](const MatchTerm& m) { return m.whole_word; });
    for (int round = 0; any_short && !marks.empty() && round < kRereadRounds; ++round) {
      if (mark_terms(page, g, marks, result, true) == 0) return;
      marks.apply();
    }
  }

  fz_context* ctx_;
  std::optional<std::string> mode_;
  bool parsed_ = false;
  StripMode parsed_mode_;
  std::string label_;
  const std::vector<std::string>& terms_;
  std::vector<MatchTerm> match_;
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

}  // namespace

Result redact_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& terms, Context& context) {
  fz_context* ctx = context.get();
  Result result;
  result.src = src;
  result.dst = output_path(src, options.suffix);
  if (same_file(src, result.dst) || src == result.dst)
    throw OutputError("output path is the source file itself: " + result.dst);

  if (std::filesystem::is_directory(src))
    throw PdfError("cannot open " + src + ": it is a folder, not a PDF file");

  std::vector<std::string> strips;
  std::vector<WrittenLabel> labels;
  {
    mupdf::Document doc = open_source(ctx, src);
    if (mupdf::guarded(ctx, [&] { return pdf_needs_password(ctx, doc.get()); }))
      throw PdfError("cannot open " + src + ": the document needs a password");
    repair_before_pages(ctx, doc.get(), src);
    rebuild_page_tree(ctx, doc.get());
    spell_out_ligature_names(ctx, doc.get());
    Redactor redactor(ctx, options, terms);
    const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
    // An empty copy reported clean would pass for a masked drawing; often the page tree is
    // damaged. Refuse it like any file that cannot be read as a drawing.
    if (pages <= 0) throw PdfError("cannot redact " + src + ": the document has no pages");
    for (int i = 0; i < pages; ++i) redactor.redact_page(doc.get(), i, result, strips);
    scrub_document_carriers(ctx, doc.get(), terms);
    save_copy(ctx, doc.get(), result.dst);
    labels = redactor.labels();
  }
  result.strip = strips.empty() ? "none" : join(strips, "; ");
  try {
    result.leaked = leak_check(ctx, result.dst, terms, labels, options.threads);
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

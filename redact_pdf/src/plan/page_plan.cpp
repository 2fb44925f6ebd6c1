#include "page_plan.h"

#include <algorithm>

#include "drawn_text.h"
#include "fixed_number.h"
#include "glyph_rule.h"
#include "mark_index.h"
#include "page_analysis.h"
#include "page_images.h"
#include "page_reading.h"
#include "page_text.h"
#include "redact_pdf/errors.h"
#include "sheet_units.h"
#include "term_prefilter.h"
#include "title_block.h"

namespace redact {

namespace {

constexpr double kFallbackEdge = 0.86;
constexpr float kTermMargin = 2;
constexpr int kRereadRounds = 3;
// A word read twice (upright and turned, or in two tiles) is marked and counted once.
constexpr float kSameWord = 0.6f;

struct PageStrip {
  std::vector<fz_rect> boxes;  // visible space
  std::string description;
};

std::string auto_description(double edge_fraction, double top_fraction) {
  return "auto " + fixed_number(edge_fraction, 3) + " y" + fixed_number(top_fraction, 2);
}

fz_rect band_right_of(const PageGeometry& g, double edge, double top) {
  return fz_make_rect(float(edge), float(top), g.W, g.H);
}

// Where the band right of an edge can hold no title block, the edge is some other line: a band
// narrower than this is only the margin beyond the block (a frame's line), one wider than the
// widest block (GOST's 185 mm, ASME's and ISO's less) with the margin beside it reaches into
// the drawing. A page wider than the widest sheet (A0) is taken as plotted to scale.
constexpr float kNarrowestBand = 15 * kMillimetre;
constexpr float kWidestBand = 220 * kMillimetre;
constexpr float kWidestSheet = 1189 * kMillimetre;

bool plausible_edge(const PageGeometry& g, double edge) {
  const double scale = std::max(1.0, double(g.W) / kWidestSheet);
  const double band = g.W - edge;
  return band >= kNarrowestBand * scale && band <= kWidestBand * scale;
}

PageStrip auto_strip(const PageAnalysis& page) {
  const PageGeometry& g = page.geometry;
  const auto& found = page.edge;
  if (found && plausible_edge(g, found->edge))
    return {{band_right_of(g, found->edge, found->top)},
            auto_description(found->edge / g.W, found->top / g.H)};
  PageStrip fallback{{band_right_of(g, kFallbackEdge * g.W, 0)}, "fallback 0.86"};
  // The user learns that an edge was found and why it was not used.
  if (found) fallback.description += " implausible " + fixed_number(found->edge / g.W, 3);
  return fallback;
}

// One `word x0 y0 x1 y1` group a box, in fractions of the visible page.
std::string box_groups(const PageGeometry& g, const char* word, const std::vector<fz_rect>& boxes) {
  std::string out;
  for (const fz_rect& r : boxes) {
    if (!out.empty()) out += ' ';
    out += std::string(word) + ' ' + fixed_number(r.x0 / g.W, 3) + ' ' +
           fixed_number(r.y0 / g.H, 3) + ' ' + fixed_number(r.x1 / g.W, 3) + ' ' +
           fixed_number(r.y1 / g.H, 3);
  }
  return out;
}

// The blocks, or the edge's band where the page draws one, then each mark on its own, so that
// the review lists what was covered beyond the title block. Where neither a block nor a
// plausible edge is found, nothing is covered as a block ("block none"): most such pages have
// none (a sketch, a scanned form, a detail), and a band taken blind costs them a seventh of the
// drawing while it misses a block drawn anywhere but at the right edge. The terms are still
// covered and checked wherever they stand, and the review shows the page as having no block.
PageStrip block_strip(fz_context* ctx, pdf_page* page, const PageAnalysis& analysis) {
  const PageGeometry& g = analysis.geometry;
  SheetIdentity found;
  try {
    found = find_title_blocks(ctx, page, g);
  } catch (const PdfError&) {
    // A page that cannot be pictured falls back like one with no title block.
  }
  PageStrip s;
  if (found.blocks.empty()) {
    const auto& edge = analysis.edge;
    if (edge && plausible_edge(g, edge->edge))
      s = auto_strip(analysis);
    else
      s.description = "none";
    s.description = "block " + s.description;
  } else {
    s = {found.blocks, box_groups(g, "block", found.blocks)};
  }
  if (!found.marks.empty()) {
    s.boxes.insert(s.boxes.end(), found.marks.begin(), found.marks.end());
    s.description += ' ' + box_groups(g, "mark", found.marks);
  }
  return s;
}

PageStrip decide_strip(fz_context* ctx, pdf_page* page, const StripMode& mode,
                       const PageAnalysis& analysis) {
  const PageGeometry& g = analysis.geometry;
  switch (mode.kind) {
    case StripMode::None:
      return {};
    case StripMode::Auto:
      return auto_strip(analysis);
    case StripMode::Block:
      return block_strip(ctx, page, analysis);
    case StripMode::Fixed:
      return {{band_right_of(g, mode.fraction * g.W, 0)}, "fixed " + mode.mode_text};
  }
  return {};
}

float area(fz_rect r) { return fz_is_empty_rect(r) ? 0 : (r.x1 - r.x0) * (r.y1 - r.y0); }

void place_strip(const PageStrip& strip, PagePlan& plan) {
  const PageGeometry& g = plan.marks.geometry();
  plan.strip_description = strip.description;
  plan.strip_boxes = strip.boxes;
  for (const fz_rect& box : strip.boxes) plan.marks.mark(g.visible_rect_to_page(box));
}

// Marks a term's hit (page space) with a margin, and records it for the plan.
void mark_hit(PagePlan& plan, const std::string& term, fz_rect hit, FoundBy found_by) {
  const fz_rect mark = fz_make_rect(hit.x0 - kTermMargin, hit.y0 - kTermMargin,
                                    hit.x1 + kTermMargin, hit.y1 + kTermMargin);
  plan.marks.mark(mark);
  plan.found.push_back(
      {term, plan_box(plan.marks.geometry().page_rect_to_visible(mark)), found_by, false});
}

// The file's own Redact annotations join the marks; the plan shows them apart from the strip.
void take_existing_redactions(fz_context* ctx, pdf_page* page, PagePlan& plan) {
  const size_t before = plan.marks.size();
  plan.marks.take_existing_redactions(ctx, page);
  const std::vector<fz_rect> visible = plan.marks.visible_rects();
  for (size_t i = before; i < visible.size(); ++i) plan.redactions.push_back(plan_box(visible[i]));
}

}  // namespace

PlanBox plan_box(fz_rect visible) { return {visible.x0, visible.y0, visible.x1, visible.y1}; }

void add_hits(TermHits& hits, const std::string& term, int n) {
  for (auto& [t, count] : hits) {
    if (t == term) {
      count += n;
      return;
    }
  }
  hits.emplace_back(term, n);
}

PagePlanner::PagePlanner(const StripMode& mode, const TermSet& terms, OcrService* ocr)
    : mode_(mode), terms_(terms), ocr_(ocr) {
  any_found_anew_ = std::any_of(match_.begin(), match_.end(), found_anew_after_cuts);
}

PagePlan PagePlanner::plan(fz_context* ctx, pdf_page* page) const {
  // Block mode falls back to the edge where it finds no title block.
  const bool find_edge = mode_.kind == StripMode::Auto || mode_.kind == StripMode::Block;
  PageAnalysis analysis = analyse_page(ctx, page, find_edge, !terms_.empty());
  PagePlan plan(analysis.geometry);
  place_strip(decide_strip(ctx, page, mode_, analysis), plan);
  take_existing_redactions(ctx, page, plan);
  if (!terms_.empty()) {
    fz_stext_page* text = analysis.text.get();
    {
      const PageReading reading(text);
      mark_found(reading, TermPrefilter(reading.folded().text()), plan, false);
    }  // a dense sheet's reading is large: one at a time
    mark_what_the_marks_laid_bare(text, plan);
  }
  if (ocr_ && !terms_.empty()) mark_drawn_terms(ctx, page, plan);
  find_touched_images(ctx, page, plan);
  return plan;
}

// Marks every term (or only those a cut can lay bare) found in the reading; returns how many
// marks it made.
size_t PagePlanner::mark_found(const PageReading& reading, const TermPrefilter& prefilter,
                               PagePlan& plan, bool anew_only) const {
  const size_t before = plan.marks.size();
  for (size_t i = 0; i < terms_.size(); ++i) {
    if (anew_only && !found_anew_after_cuts(match_[i])) continue;
    if (!prefilter.may_occur(match_[i])) continue;
    const std::vector<fz_rect> hits = search_reading(reading, plan.marks.geometry(), match_[i]);
    if (hits.empty()) continue;
    for (const fz_rect& r : hits) mark_hit(plan, terms_.names()[i], r, FoundBy::Text);
  }
  return plan.marks.size() - before;
}

// A mark that cuts a word can leave a short term standing alone ("M8" of "M8x25" when the strip
// takes "x25"), and so can it a pattern's match. The page is read again without what the marks
// will remove, until nothing new is found.
void PagePlanner::mark_what_the_marks_laid_bare(fz_stext_page* text, PagePlan& plan) const {
  for (int round = 0; any_found_anew_ && !plan.marks.empty() && round < kRereadRounds; ++round) {
    const MarkIndex visible(plan.marks.visible_rects());
    const PageReading left(text, glyphs_under_marks(text, visible));
    if (mark_found(left, TermPrefilter(left.folded().text()), plan, true) == 0) return;
  }
}

namespace {

bool marked_already(const std::vector<fz_rect>& marks, fz_rect hit) {
  const float hit_area = area(hit);
  for (const fz_rect& mark : marks)
    if (area(fz_intersect_rect(mark, hit)) >= kSameWord * hit_area) return true;
  return false;
}

}  // namespace

// What the text layer found is whited out first: OCR then finds only what it alone can read.
void PagePlanner::mark_drawn_terms(fz_context* ctx, pdf_page* page, PagePlan& plan) const {
  const PageGeometry& g = plan.marks.geometry();
  std::vector<fz_rect> marked = plan.marks.visible_rects();
  const DrawnText drawn = read_drawn_text(ctx, &page->super, marked, *ocr_);
  const std::vector<std::vector<fz_rect>> found = search_drawn_text(drawn, g, match_);
  for (size_t i = 0; i < terms_.size(); ++i) {
    for (const fz_rect& hit : found[i]) {
      if (marked_already(marked, g.page_rect_to_visible(hit))) continue;
      mark_hit(plan, terms_.names()[i], hit, FoundBy::Ocr);
      const PlanBox& box = plan.found.back().box;
      marked.push_back(fz_make_rect(box.x0, box.y0, box.x1, box.y1));
    }
  }
}

void PagePlanner::find_touched_images(fz_context* ctx, pdf_page* page, PagePlan& plan) {
  if (plan.marks.empty()) return;
  const std::vector<fz_rect> marks = plan.marks.visible_rects();
  for (const fz_rect& image : page_image_boxes(ctx, page)) {
    const bool touched = std::any_of(marks.begin(), marks.end(), [&](const fz_rect& mark) {
      return !fz_is_empty_rect(fz_intersect_rect(mark, image));
    });
    if (touched) plan.images.push_back(plan_box(image));
  }
}

}  // namespace redact

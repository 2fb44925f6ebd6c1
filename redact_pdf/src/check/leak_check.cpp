#include "leak_check.h"

#include <algorithm>

#include "document_carriers.h"
#include "drawn_text.h"
#include "file_scan.h"
#include "hidden_image_text.h"
#include "label_readback.h"
#include "page_geometry.h"
#include "page_reading.h"
#include "page_text.h"
#include "page_threads.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// A term read inside a label that spells it is the label, not a leak.
bool read_in_label(fz_rect hit, const MatchTerm& term, const std::vector<WrittenLabel>& labels,
                   int index) {
  const fz_point middle = fz_make_point((hit.x0 + hit.x1) / 2, (hit.y0 + hit.y1) / 2);
  for (const WrittenLabel& label : labels) {
    if (label.page != index || !fz_is_point_inside_rect(middle, label.box)) continue;
    for (const std::u32string& line : label.lines) {
      FoldedText folded;
      for (const char32_t c : line) folded.append(c);
      if (occurs(folded.text(), term)) return true;
    }
  }
  return false;
}

// What one page still shows: for each term whether it is found, and where.
struct PageFindings {
  std::vector<char> found;
  std::vector<LeakPlace> places;  // term left empty: named by the caller
  std::vector<size_t> place_terms;
};

void add_place(PageFindings& out, size_t term, int index, const char* found,
               const PageGeometry& geometry, const fz_rect* page_box) {
  LeakPlace place;
  place.page = index + 1;
  place.found = found;
  if (page_box) {
    const fz_rect box = geometry.page_rect_to_visible(*page_box);
    place.x0 = box.x0;
    place.y0 = box.y0;
    place.x1 = box.x1;
    place.y1 = box.y1;
  }
  out.places.push_back(place);
  out.place_terms.push_back(term);
}

void add_drawn_terms(fz_context* ctx, pdf_page* page, const PageGeometry& geometry,
                     const std::vector<MatchTerm>& match, const std::vector<WrittenLabel>& labels,
                     int index, OcrService& ocr, PageFindings& out) {
  const DrawnText drawn = read_drawn_text(ctx, &page->super, {}, ocr);
  const std::vector<std::vector<fz_rect>> hits = search_drawn_text(drawn, geometry, match);
  for (size_t t = 0; t < match.size(); ++t)
    for (const fz_rect& hit : hits[t])
      if (!read_in_label(hit, match[t], labels, index)) {
        out.found[t] = 1;
        add_place(out, t, index, "drawing", geometry, &hit);
      }
}

// Which terms the page's text shows, and with ocr what the page shows; where, when asked.
PageFindings terms_on_page(fz_context* ctx, pdf_document* doc, int index,
                           const std::vector<MatchTerm>& match,
                           const std::vector<WrittenLabel>& labels, OcrService* ocr,
                           bool with_places) {
  mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc, index); }));
  const PageGeometry geometry = page_geometry(ctx, page.get());
  const mupdf::StextPage stext = read_page_stext(ctx, page.get());
  const PageReading reading(stext.get(), label_glyphs(stext.get(), geometry, labels, index));
  const TermPrefilter prefilter(reading.folded().text());
  PageFindings out;
  out.found.assign(match.size(), 0);
  for (size_t t = 0; t < match.size(); ++t) {
    out.found[t] = found_in(reading.folded().text(), prefilter, match[t]);
    if (!out.found[t] || !with_places) continue;
    // Searched only for a term found: a clean page costs nothing more.
    const std::vector<fz_rect> boxes = search_reading(reading, geometry, match[t]);
    if (boxes.empty()) add_place(out, t, index, "text", geometry, nullptr);
    for (const fz_rect& box : boxes) add_place(out, t, index, "text", geometry, &box);
  }
  if (ocr) {
    add_drawn_terms(ctx, page.get(), geometry, match, labels, index, *ocr, out);
    const std::vector<char> before = out.found;
    find_terms_in_hidden_image_parts(ctx, &page.get()->super, match, *ocr, out.found);
    for (size_t t = 0; t < match.size(); ++t)
      if (out.found[t] && !before[t]) add_place(out, t, index, "image", geometry, nullptr);
  }
  if (!with_places) {
    out.places.clear();
    out.place_terms.clear();
  }
  return out;
}

}  // namespace

std::vector<std::string> leak_check(fz_context* ctx, const PdfFile& copy, const TermSet& terms,
                                    const std::vector<WrittenLabel>& labels, int threads,
                                    const std::function<void()>& page_done, OcrService* ocr,
                                    std::vector<LeakPlace>* places) {
  if (places) places->clear();
  const std::vector<MatchTerm>& match = terms.match();
  std::vector<bool> leaked(terms.size(), false);

  mupdf::Document doc(ctx, copy.open(ctx));
  if (terms.empty()) return {};  // the copy opens; there is nothing to look for
  // The carriers and every object's text are read on this thread while helpers read pages.
  std::string file_text;
  const std::vector<PageFindings> pages = map_pages(
      ctx, doc.get(), copy, threads,
      [&](fz_context* page_ctx, pdf_document* page_doc, int page) {
        PageFindings found =
            terms_on_page(page_ctx, page_doc, page, match, labels, ocr, places != nullptr);
        if (page_done) page_done();
        return found;
      },
      nullptr,
      [&] {
        find_carrier_leaks(ctx, doc.get(), match, leaked);
        // Whatever else the file holds: a term anywhere in it is a leak, whichever reader shows
        // it.
        file_text = collect_file_text(ctx, doc.get());
      });
  // Outside the pages: what the carriers or the file's objects hold.
  std::vector<bool> outside = leaked;
  for (const PageFindings& page : pages) {
    for (size_t t = 0; t < terms.size(); ++t)
      if (page.found[t]) leaked[t] = true;
    if (!places) continue;
    for (size_t i = 0; i < page.places.size(); ++i) {
      LeakPlace place = page.places[i];
      place.term = terms.names()[page.place_terms[i]];
      places->push_back(std::move(place));
    }
  }
  remove_label_strings(file_text, labels);
  const PageTextIndex file_index(file_text);
  for (size_t t = 0; t < terms.size(); ++t)
    if (!leaked[t] && file_index.contains(match[t])) leaked[t] = outside[t] = true;
  if (places)
    for (size_t t = 0; t < terms.size(); ++t)
      if (outside[t]) places->push_back({terms.names()[t], 0, "file"});
  std::vector<std::string> result;
  for (size_t t = 0; t < terms.size(); ++t)
    if (leaked[t]) result.push_back(terms.names()[t]);
  std::sort(result.begin(), result.end());  // UTF-8 byte order is code-point order
  // A pattern written like a term is named once.
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

}  // namespace redact

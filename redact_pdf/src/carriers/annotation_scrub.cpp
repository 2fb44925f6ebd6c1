/*
 * Takes out of a page the annotations that lie over a mark or whose texts hold a term. It first
 * decides over the whole array, filling remove by index, then adds the popups, detaches widgets
 * and cuts links from kept annotations, and only then shrinks the array and discards the objects.
 * That order matters because remove and index_of both refer to positions in the unchanged array.
 */
#include "annotation_scrub.h"

#include <algorithm>
#include <set>

#include "carrier_terms.h"
#include "document_carriers.h"
#include "form_fields.h"
#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"
#include "term_rules.h"

namespace redact {

namespace {

using namespace pdfobj;

bool over_a_mark(fz_context* ctx, pdf_obj* annot, const std::vector<fz_rect>& marks) {
  const fz_rect rect =
      mupdf::guarded(ctx, [&] { return pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect)); });
  for (const fz_rect& mark : marks)
    if (boxes_intersect(rect, mark)) return true;
  return false;
}

bool is_widget(fz_context* ctx, pdf_obj* annot) {
  return mupdf::guarded(ctx, [&] {
           return pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget));
         }) != 0;
}

int index_of(fz_context* ctx, pdf_obj* array, pdf_obj* obj) {
  for (int i = 0, n = length(ctx, array); i < n; ++i)
    if (same(ctx, at(ctx, array, i), obj)) return i;
  return -1;
}

}  // namespace

void scrub_page_annotations(fz_context* ctx, pdf_document* doc, pdf_page* page,
                            const std::vector<fz_rect>& marks, const TermSet& terms) {
  const CarrierTerms carrier_terms(terms);
  if (carrier_terms.empty() && marks.empty()) return;
  pdf_obj* annots = get(ctx, page->obj, PDF_NAME(Annots));
  if (!is_array(ctx, annots)) return;
  const int n = length(ctx, annots);

  std::vector<bool> remove(n, false);
  for (int i = 0; i < n; ++i) {
    pdf_obj* annot = at(ctx, annots, i);
    if (!is_dict(ctx, annot)) continue;
    // When there are terms, an annotation whose texts cannot be read goes too, as held_by_any
    // answers true on a PdfError.
    remove[i] = over_a_mark(ctx, annot, marks) ||
                carrier_terms.held_by_any([&] { return annotation_texts(ctx, doc, annot); });
  }
  // A popup shows its parent's text; it goes with it.
  for (int i = 0; i < n; ++i) {
    if (!remove[i]) continue;
    const int popup = index_of(ctx, annots, get(ctx, at(ctx, annots, i), PDF_NAME(Popup)));
    if (popup >= 0) remove[popup] = true;
  }
  if (std::find(remove.begin(), remove.end(), true) == remove.end()) return;

  std::set<int> gone;
  // An object counts as removed only if it sits in this page's array; a null link gives -1 and
  // stays.
  auto removed = [&](pdf_obj* obj) {
    const int i = obj ? index_of(ctx, annots, obj) : -1;
    return i >= 0 && remove[i];
  };
  for (int i = 0; i < n; ++i) {
    pdf_obj* annot = at(ctx, annots, i);
    if (remove[i]) {
      if (is_widget(ctx, annot)) detach_widget(ctx, doc, annot, gone);
      if (const int num = number(ctx, annot)) gone.insert(num);
      continue;
    }
    // Kept annotations keep no link to removed ones.
    for (pdf_obj* key : {PDF_NAME(Popup), PDF_NAME(Parent), PDF_NAME(IRT)})
      if (!is_widget(ctx, annot) && removed(get(ctx, annot, key))) remove_key(ctx, annot, key);
  }
  // From the back, so that removing one entry leaves the indexes still to come unchanged: with 1
  // and 3 marked, 3 goes first and 1 is still 1.
  for (int i = n - 1; i >= 0; --i)
    if (remove[i]) remove_at(ctx, annots, i);
  discard_objects(ctx, doc, gone);
}

}  // namespace redact

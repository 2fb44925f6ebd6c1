/*
 * Duplicates a page object together with its annotations so that the two pages can be edited
 * apart. copy_page adds the copied dictionary first, then copy_annotations gives it an own /Annots
 * array, replaces the annotations in it by copies and finally redirects the links among them.
 */
#include "page_copy.h"

#include <map>

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using mupdf::guarded;

// Widgets fail the test and stay shared. Annotations written directly into the array fail it too,
// as the deep copy of the array has already duplicated them.
bool is_own_annotation(fz_context* ctx, pdf_obj* annot) {
  return guarded(ctx, [&] {
    return pdf_is_indirect(ctx, annot) && pdf_is_dict(ctx, annot) && !pdf_is_stream(ctx, annot) &&
           !pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget));
  });
}

// Resolving comes first because a deep copy keeps indirect references as they are: copying the
// reference itself would yield the same object again.
mupdf::Obj add_copy(fz_context* ctx, pdf_document* doc, pdf_obj* obj) {
  return mupdf::Obj(ctx, guarded(ctx, [&] {
                      return pdf_add_object_drop(
                          ctx, doc, pdf_deep_copy_obj(ctx, pdf_resolve_indirect(ctx, obj)));
                    }));
}

void copy_annotations(fz_context* ctx, pdf_document* doc, pdf_obj* page) {
  pdf_obj* listed = pdfobj::get(ctx, page, PDF_NAME(Annots));
  if (!pdfobj::is_array(ctx, listed)) return;
  // The copied page may still refer to the original's /Annots array by reference, so the array is
  // copied and put back before its entries change.
  mupdf::Obj annots(
      ctx, guarded(ctx, [&] { return pdf_deep_copy_obj(ctx, pdf_resolve_indirect(ctx, listed)); }));
  guarded(ctx, [&] { pdf_dict_put(ctx, page, PDF_NAME(Annots), annots.get()); });
  std::map<int, mupdf::Obj> copies;  // by the number of the annotation copied
  for (int i = 0, n = pdfobj::length(ctx, annots.get()); i < n; ++i) {
    pdf_obj* annot = pdfobj::at(ctx, annots.get(), i);
    if (!is_own_annotation(ctx, annot)) continue;
    const int num = pdfobj::number(ctx, annot);
    auto it = copies.find(num);
    // An annotation listed twice gets one copy, used at both places.
    if (it == copies.end()) it = copies.emplace(num, add_copy(ctx, doc, annot)).first;
    guarded(ctx, [&] { pdf_array_put(ctx, annots.get(), i, it->second.get()); });
  }
  // A second pass, because a link may point to an annotation further down the array. If 12 has
  // /Popup 13 and 13 was copied as 41, the copy of 12 now gets /Popup 41; links to objects that
  // were not copied stay.
  for (const auto& entry : copies) {
    pdf_obj* copy = entry.second.get();
    guarded(ctx, [&] { pdf_dict_put(ctx, copy, PDF_NAME(P), page); });
    for (pdf_obj* key : {PDF_NAME(Popup), PDF_NAME(IRT), PDF_NAME(Parent)}) {
      const auto linked = copies.find(pdfobj::number(ctx, pdfobj::get(ctx, copy, key)));
      if (linked != copies.end())
        guarded(ctx, [&] { pdf_dict_put(ctx, copy, key, linked->second.get()); });
    }
  }
}

}  // namespace

mupdf::Obj copy_page(fz_context* ctx, pdf_document* doc, pdf_obj* page) {
  mupdf::Obj copy = add_copy(ctx, doc, page);
  copy_annotations(ctx, doc, copy.get());
  return copy;
}

}  // namespace redact

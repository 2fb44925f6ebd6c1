#include "page_entries.h"

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using mupdf::guarded;

bool present(fz_context* ctx, pdf_obj* page, pdf_obj* key) {
  return pdfobj::get(ctx, page, key) != nullptr;
}

// Four numbers that enclose an area.
bool is_box(fz_context* ctx, pdf_obj* box) {
  return guarded(ctx, [&] {
    if (!pdf_is_array(ctx, box) || pdf_array_len(ctx, box) != 4) return false;
    for (int i = 0; i < 4; ++i)
      if (!pdf_is_number(ctx, pdf_array_get(ctx, box, i))) return false;
    return !fz_is_empty_rect(pdf_to_rect(ctx, box));
  });
}

// Removes the elements of an array the test rejects.
template <typename Test>
void keep_elements(fz_context* ctx, pdf_obj* array, Test keep) {
  for (int i = pdfobj::length(ctx, array) - 1; i >= 0; --i)
    if (!keep(pdfobj::at(ctx, array, i))) pdfobj::remove_at(ctx, array, i);
}

// An annotation, or a field, is a dictionary and never a stream: a stream listed as one (the
// page's own content, say) would keep the unredacted data in the copy.
bool is_plain_dict(fz_context* ctx, pdf_obj* obj) {
  return pdfobj::is_dict(ctx, obj) && !pdfobj::is_stream(ctx, obj);
}

// The links between annotations and to their fields.
void repair_annotation_links(fz_context* ctx, pdf_obj* annot) {
  for (pdf_obj* key : {PDF_NAME(Popup), PDF_NAME(IRT), PDF_NAME(Parent)})
    if (present(ctx, annot, key) && !is_plain_dict(ctx, pdfobj::get(ctx, annot, key)))
      pdfobj::remove_key(ctx, annot, key);
}

void repair_annotations(fz_context* ctx, pdf_obj* page) {
  pdf_obj* annots = pdfobj::get(ctx, page, PDF_NAME(Annots));
  if (!annots) return;
  if (!pdfobj::is_array(ctx, annots)) return pdfobj::remove_key(ctx, page, PDF_NAME(Annots));
  keep_elements(ctx, annots, [&](pdf_obj* annot) { return is_plain_dict(ctx, annot); });
  for (int i = 0, n = pdfobj::length(ctx, annots); i < n; ++i)
    repair_annotation_links(ctx, pdfobj::at(ctx, annots, i));
}

void repair_contents(fz_context* ctx, pdf_obj* page) {
  pdf_obj* contents = pdfobj::get(ctx, page, PDF_NAME(Contents));
  if (!contents || pdfobj::is_stream(ctx, contents)) return;
  if (!pdfobj::is_array(ctx, contents)) return pdfobj::remove_key(ctx, page, PDF_NAME(Contents));
  keep_elements(ctx, contents, [&](pdf_obj* part) { return pdfobj::is_stream(ctx, part); });
}

void repair_resources(fz_context* ctx, pdf_obj* page) {
  if (!present(ctx, page, PDF_NAME(Resources)) ||
      pdfobj::is_dict(ctx, pdfobj::get(ctx, page, PDF_NAME(Resources))))
    return;
  guarded(ctx, [&] { pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 1); });
}

void repair_boxes(fz_context* ctx, pdf_obj* page) {
  if (!is_box(ctx, pdfobj::get(ctx, page, PDF_NAME(MediaBox))))
    guarded(ctx, [&] {
      pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), fz_make_rect(0, 0, 612, 792));
    });
  for (pdf_obj* key : {PDF_NAME(CropBox), PDF_NAME(BleedBox), PDF_NAME(TrimBox), PDF_NAME(ArtBox)})
    if (present(ctx, page, key) && !is_box(ctx, pdfobj::get(ctx, page, key)))
      pdfobj::remove_key(ctx, page, key);
}

void repair_rotation(fz_context* ctx, pdf_obj* page) {
  pdf_obj* rotate = pdfobj::get(ctx, page, PDF_NAME(Rotate));
  if (rotate && !guarded(ctx, [&] { return pdf_is_number(ctx, rotate); }))
    pdfobj::remove_key(ctx, page, PDF_NAME(Rotate));
}

// MuPDF takes a scale of zero or below as it is (a page of no size, or a mirrored one),
// poppler as 1, the default.
void repair_user_unit(fz_context* ctx, pdf_obj* page) {
  if (!present(ctx, page, PDF_NAME(UserUnit))) return;
  const bool positive = guarded(ctx, [&] {
    pdf_obj* unit = pdf_dict_get(ctx, page, PDF_NAME(UserUnit));
    return pdf_is_number(ctx, unit) && pdf_to_real(ctx, unit) > 0;
  });
  if (!positive) pdfobj::remove_key(ctx, page, PDF_NAME(UserUnit));
}

}  // namespace

void repair_page_entries(fz_context* ctx, pdf_obj* page) {
  repair_annotations(ctx, page);
  repair_contents(ctx, page);
  repair_resources(ctx, page);
  repair_boxes(ctx, page);
  repair_rotation(ctx, page);
  repair_user_unit(ctx, page);
}

}  // namespace redact

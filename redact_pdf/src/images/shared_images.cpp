#include "shared_images.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

using mupdf::guarded;

// The object numbers reachable from the trailer, among those wanted.
std::set<int> still_referred_to(fz_context* ctx, pdf_document* doc, const std::set<int>& wanted) {
  std::set<int> found, seen;
  std::vector<pdf_obj*> stack = {guarded(ctx, [&] { return pdf_trailer(ctx, doc); })};
  while (!stack.empty() && found.size() < wanted.size()) {
    pdf_obj* obj = stack.back();
    stack.pop_back();
    guarded(ctx, [&] {
      if (pdf_is_indirect(ctx, obj)) {
        const int num = pdf_to_num(ctx, obj);
        if (!seen.insert(num).second) return;
        if (wanted.count(num)) found.insert(num);
        obj = pdf_resolve_indirect(ctx, obj);
      }
      if (pdf_is_dict(ctx, obj)) {
        for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i)
          stack.push_back(pdf_dict_get_val(ctx, obj, i));
      } else if (pdf_is_array(ctx, obj)) {
        for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
          stack.push_back(pdf_array_get(ctx, obj, i));
      }
    });
  }
  return found;
}

// Gives object `target` the dictionary and the (still coded) data of object `source`.
void take_over(fz_context* ctx, pdf_document* doc, pdf_obj* target, pdf_obj* source) {
  guarded(ctx, [&] {
    pdf_obj* into = pdf_resolve_indirect(ctx, target);
    pdf_obj* from = pdf_resolve_indirect(ctx, source);
    while (pdf_dict_len(ctx, into) > 0) pdf_dict_del(ctx, into, pdf_dict_get_key(ctx, into, 0));
    for (int i = 0, n = pdf_dict_len(ctx, from); i < n; ++i)
      pdf_dict_put(ctx, into, pdf_dict_get_key(ctx, from, i), pdf_dict_get_val(ctx, from, i));
    fz_buffer* data = pdf_load_raw_stream(ctx, source);
    fz_try(ctx) pdf_update_stream(ctx, doc, target, data, 1);
    fz_always(ctx) fz_drop_buffer(ctx, data);
    fz_catch(ctx) fz_rethrow(ctx);
  });
}

// One pixel that paints nothing a reader could take for the image.
void make_blank_pixel(fz_context* ctx, pdf_document* doc, pdf_obj* target, bool stencil) {
  guarded(ctx, [&] {
    pdf_obj* into = pdf_resolve_indirect(ctx, target);
    while (pdf_dict_len(ctx, into) > 0) pdf_dict_del(ctx, into, pdf_dict_get_key(ctx, into, 0));
    pdf_dict_put(ctx, into, PDF_NAME(Type), PDF_NAME(XObject));
    pdf_dict_put(ctx, into, PDF_NAME(Subtype), PDF_NAME(Image));
    pdf_dict_put_int(ctx, into, PDF_NAME(Width), 1);
    pdf_dict_put_int(ctx, into, PDF_NAME(Height), 1);
    if (stencil) {
      pdf_dict_put_bool(ctx, into, PDF_NAME(ImageMask), 1);
      pdf_dict_put_int(ctx, into, PDF_NAME(BitsPerComponent), 1);
    } else {
      pdf_dict_put(ctx, into, PDF_NAME(ColorSpace), PDF_NAME(DeviceGray));
      pdf_dict_put_int(ctx, into, PDF_NAME(BitsPerComponent), 8);
    }
    // A stencil's 1 paints nothing; grey 255 is paper.
    fz_buffer* data =
        fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>("\xFF"), 1);
    fz_try(ctx) pdf_update_stream(ctx, doc, target, data, 0);
    fz_always(ctx) fz_drop_buffer(ctx, data);
    fz_catch(ctx) fz_rethrow(ctx);
  });
}

}  // namespace

void TouchedImages::note(int object, fz_matrix ctm, const std::vector<fz_rect>& marks) noexcept {
  try {
    const fz_rect bounds = fz_transform_rect(fz_unit_rect, ctm);
    std::vector<fz_rect> near;
    for (const fz_rect& mark : marks)
      if (std::min(mark.x1, bounds.x1) > std::max(mark.x0, bounds.x0) &&
          std::min(mark.y1, bounds.y1) > std::max(mark.y0, bounds.y0))
        near.push_back(mark);
    drawings_[object].push_back({ctm, std::move(near)});
  } catch (...) {
    lost_ = true;
  }
}

void TouchedImages::blank_in_place(fz_context* ctx, pdf_document* doc) const {
  if (lost_) throw std::bad_alloc();
  if (drawings_.empty()) return;
  std::set<int> touched;
  for (const auto& [num, drawings] : drawings_) touched.insert(num);
  for (const int num : still_referred_to(ctx, doc, touched)) {
    mupdf::Obj ref(ctx, guarded(ctx, [&] { return pdf_new_indirect(ctx, doc, num, 0); }));
    mupdf::Image image(ctx, guarded(ctx, [&] { return pdf_load_image(ctx, doc, ref.get()); }));
    BlankOutcome outcome;
    try {
      outcome = blank_under_drawings(ctx, drawings_.at(num), image.get());
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      outcome.kind = BlankOutcome::Unblankable;
    }
    if (outcome.kind == BlankOutcome::Blanked) {
      mupdf::Image blanked(ctx, outcome.image);
      mupdf::Obj fresh(ctx, guarded(ctx, [&] { return pdf_add_image(ctx, doc, blanked.get()); }));
      take_over(ctx, doc, ref.get(), fresh.get());
    } else if (outcome.kind != BlankOutcome::Untouched) {
      make_blank_pixel(ctx, doc, ref.get(), image->imagemask);
    }
  }
}

}  // namespace redact

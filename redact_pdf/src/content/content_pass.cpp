/*
 * Runs the culling pass over one page, paints the marks as the last drawing, and puts the new
 * stream and resources into the page. The streams written on the way stay plain until then, so
 * that the black shapes can still be appended to the page's own buffer. Deflating comes last, on
 * plain bytes and without a MuPDF context, and each result is then stored under the reference it
 * came from.
 */
#include "content_pass.h"

#include <span>

#include "content_culler.h"
#include "image_blanking.h"
#include "mark_index.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "stream_deflate.h"

namespace redact {

namespace {

// Owns the CullSession for one pass, so that the streams and overpaint cells are released even
// when a guarded call throws. s_ may point at blanker_ inside the same object, which a copy would
// leave pointing at the original. The MarkIndex is held by address and must outlive the session.
class Session {
 public:
  // The braces fill s_ in the field order of CullSession: after remove come reorder_only 0,
  // reset_text_matrix 1 and next_name 0, then the two empty lists. A field added among these
  // shifts the values behind it.
  Session(fz_context* ctx, pdf_document* doc, const MarkIndex& marks, bool remove,
          const ContentPassOptions& options)
      : ctx_(ctx), blanker_(marks), s_{doc, &marks, remove ? 1 : 0, 0, 1, 0, nullptr,
                                       0,   0,      nullptr,        0, 0} {
    if (options.images == ImageHandling::Pixels) s_.blanker = &blanker_;
    s_.page_box = options.page_box;
    s_.touched = options.touched;
  }
  ~Session() { release_session(ctx_, &s_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  CullSession* get() { return &s_; }

 private:
  fz_context* ctx_;
  ImageBlanker blanker_;
  CullSession s_;
};

// The marks, and the parts of removed glyphs sticking out of them, filled black, as the
// page's last drawing. Each is a path of its own and, where it is upright, a rectangle
// ("re f"), which tools that audit redactions look for; a turned cell is a closed path.
void paint(fz_context* ctx, fz_buffer* buffer, const std::vector<fz_rect>& marks,
           const fz_quad* extra, int extra_count) {
  // The re operator takes a corner and a size: a mark from (10, 20) to (110, 32) is written as "10
  // 20 100 12 re".
  auto rectangle = [&](const fz_rect& r) {
    fz_append_printf(ctx, buffer, "%g %g %g %g re\nf\n", r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  };
  fz_append_string(ctx, buffer, "0 g\n");
  for (const fz_rect& r : marks) rectangle(r);
  for (int i = 0; i < extra_count; ++i) {
    const fz_quad& q = extra[i];
    // Either the baseline is horizontal, or the cell has made a quarter turn and it is vertical.
    // The comparison is exact; a cell that misses it by rounding is still painted, as a path.
    const bool upright =
        (q.ll.y == q.lr.y && q.ul.y == q.ur.y && q.ll.x == q.ul.x && q.lr.x == q.ur.x) ||
        (q.ll.x == q.lr.x && q.ul.x == q.ur.x && q.ll.y == q.ul.y && q.lr.y == q.ur.y);
    if (upright) {
      rectangle(fz_rect_from_quad(q));
      continue;
    }
    // The corners go round the outline, ll, lr, ur, ul; the quad's own order, with ul before ll,
    // would cross over itself.
    fz_append_printf(ctx, buffer, "%g %g m\n%g %g l\n%g %g l\n%g %g l\nh\nf\n", q.ll.x, q.ll.y,
                     q.lr.x, q.lr.y, q.ur.x, q.ur.y, q.ul.x, q.ul.y);
  }
}

void store_deflated(fz_context* ctx, pdf_document* doc, pdf_obj* ref,
                    const std::vector<unsigned char>& data) {
  mupdf::Buffer packed(ctx, mupdf::guarded(ctx, [&] {
                         return fz_new_buffer_from_copied_data(ctx, data.data(), data.size());
                       }));
  // The final 1 tells MuPDF that the bytes are already encoded, so the Filter has to be set here,
  // and old DecodeParms must go because they would be applied to the new data.
  mupdf::guarded(ctx, [&] {
    pdf_dict_put(ctx, ref, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    pdf_dict_del(ctx, ref, PDF_NAME(DecodeParms));
    pdf_update_stream(ctx, doc, ref, packed.get(), 1);
  });
}

}  // namespace

ContentPassReport rewrite_page_content(fz_context* ctx, pdf_document* doc, pdf_page* page,
                                       const std::vector<fz_rect>& marks,
                                       const ContentPassOptions& options) {
  const MarkIndex index(marks);
  // A page without marks is only printed again, which drops its comments; its resources stay
  // whole, as they came.
  const bool remove = options.remove_under_marks && !index.empty();
  Session session(ctx, doc, index, remove, options);
  CullSession* s = session.get();
  mupdf::guarded(ctx, [&] {
    pdf_obj* page_obj = page->obj;
    pdf_obj* struct_parents = pdf_dict_get(ctx, page_obj, PDF_NAME(StructParents));
    pdf_obj* resources = nullptr;
    pdf_obj* stream = nullptr;
    fz_var(resources);
    fz_var(stream);
    fz_try(ctx) {
      stream = rewrite_content_stream(
          ctx, s, pdf_page_contents(ctx, page), pdf_page_resources(ctx, page),
          pdf_is_number(ctx, struct_parents) ? pdf_to_int(ctx, struct_parents) : -1, &resources);
      // Relies on the page's own stream being the last one written, after the forms drawn in it.
      if (remove)
        paint(ctx, s->written[s->written_count - 1].plain, index.marks(), s->overpaint,
              s->overpaint_count);
      pdf_dict_put(ctx, page_obj, PDF_NAME(Contents), stream);
      pdf_dict_put(ctx, page_obj, PDF_NAME(Resources), resources);
    }
    fz_always(ctx) {
      pdf_drop_obj(ctx, stream);
      pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
  });

  // The spans borrow the buffers' memory, so the buffers must neither grow nor be dropped until
  // deflating is done.
  std::vector<std::span<const unsigned char>> plain;
  plain.reserve(s->written_count);
  for (int i = 0; i < s->written_count; ++i) {
    unsigned char* data = nullptr;
    const size_t n = fz_buffer_storage(ctx, s->written[i].plain, &data);
    plain.emplace_back(data, n);
  }
  const auto deflated = deflate_all(plain, options.threads);
  for (int i = 0; i < s->written_count; ++i)
    store_deflated(ctx, doc, s->written[i].ref, deflated[i]);
  return {s->removed_image_area, s->removed_images, s->blanked_images};
}

}  // namespace redact

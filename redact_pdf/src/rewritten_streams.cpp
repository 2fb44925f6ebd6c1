#include "rewritten_streams.h"

#include <vector>

#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

// Marks the objects made for the page that it reaches; older objects cannot lead to newer ones
// (only the page's own dictionary was changed to point at them), so the walk stops there.
void mark_reachable(fz_context* ctx, pdf_obj* obj, int first_new, int end, char* reached) {
  if (pdf_is_indirect(ctx, obj)) {
    const int num = pdf_to_num(ctx, obj);
    if (num < first_new || num >= end || reached[num - first_new]) return;
    reached[num - first_new] = 1;
    obj = pdf_resolve_indirect(ctx, obj);
  }
  if (pdf_is_dict(ctx, obj)) {
    const int n = pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i)
      mark_reachable(ctx, pdf_dict_get_val(ctx, obj, i), first_new, end, reached);
  } else if (pdf_is_array(ctx, obj)) {
    const int n = pdf_array_len(ctx, obj);
    for (int i = 0; i < n; ++i)
      mark_reachable(ctx, pdf_array_get(ctx, obj, i), first_new, end, reached);
  }
}

void deflate_stream(fz_context* ctx, pdf_document* doc, pdf_obj* ref) {
  fz_buffer* plain = nullptr;
  fz_buffer* packed = nullptr;
  unsigned char* data = nullptr;
  fz_var(plain);
  fz_var(packed);
  fz_var(data);
  fz_try(ctx) {
    plain = pdf_load_stream(ctx, ref);
    size_t length = 0;
    data = fz_new_deflated_data_from_buffer(ctx, &length, plain, FZ_DEFLATE_DEFAULT);
    // Copied: the data block has the worst-case deflated size, and it would stay until the save.
    packed = fz_new_buffer_from_copied_data(ctx, data, length);
    pdf_dict_put(ctx, ref, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    pdf_dict_del(ctx, ref, PDF_NAME(DecodeParms));
    pdf_update_stream(ctx, doc, ref, packed, 1);
  }
  fz_always(ctx) {
    fz_free(ctx, data);
    fz_drop_buffer(ctx, packed);
    fz_drop_buffer(ctx, plain);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

// Empties an unreached stream, deflates a reached one that is stored plain.
void settle_stream(fz_context* ctx, pdf_document* doc, int num, bool reached, fz_buffer* empty) {
  pdf_obj* ref = pdf_new_indirect(ctx, doc, num, 0);
  fz_try(ctx) {
    if (pdf_is_stream(ctx, ref)) {
      if (!reached)
        pdf_update_stream(ctx, doc, ref, empty, 0);
      else if (!pdf_dict_get(ctx, ref, PDF_NAME(Filter)))
        deflate_stream(ctx, doc, ref);
    }
  }
  fz_always(ctx) { pdf_drop_obj(ctx, ref); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

void settle_streams(fz_context* ctx, pdf_document* doc, int first_new, int end,
                    const char* reached) {
  fz_buffer* empty = fz_new_buffer(ctx, 0);
  fz_try(ctx) {
    for (int num = first_new; num < end; ++num)
      settle_stream(ctx, doc, num, reached[num - first_new] != 0, empty);
  }
  fz_always(ctx) { fz_drop_buffer(ctx, empty); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

RewrittenStreams::RewrittenStreams(fz_context* ctx, pdf_document* doc)
    : ctx_(ctx),
      doc_(doc),
      first_new_(mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); })) {}

void RewrittenStreams::settle(pdf_page* page) const {
  const int end = mupdf::guarded(ctx_, [&] { return pdf_xref_len(ctx_, doc_); });
  if (end <= first_new_) return;
  std::vector<char> reached(static_cast<size_t>(end - first_new_), 0);
  char* marks = reached.data();
  // The page's own dictionary is older than what it now points at: walk it unconditionally.
  mupdf::guarded(ctx_, [&] {
    mark_reachable(ctx_, pdf_resolve_indirect(ctx_, page->obj), first_new_, end, marks);
  });
  mupdf::guarded(ctx_, [&] { settle_streams(ctx_, doc_, first_new_, end, marks); });
}

}  // namespace redact

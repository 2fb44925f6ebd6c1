/*
 * Walks the cross-reference table and masks terms inside each stream classed as binary or codec
 * data. A stream is read in its reader's form, masked as a string, and written back only when the
 * masking changed some byte, so the others keep their stored form.
 */
#include "binary_scrub.h"

#include "binary_text.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "stream_kind.h"

namespace redact {

namespace {

using mupdf::guarded;

void scrub_stream(fz_context* ctx, pdf_document* doc, int num, const CarrierTerms& terms) {
  mupdf::Obj ref(ctx, guarded(ctx, [&] { return pdf_new_indirect(ctx, doc, num, 0); }));
  const StreamKind kind = guarded(ctx, [&] { return stream_kind(ctx, ref.get()); });
  if (kind != StreamKind::Binary && kind != StreamKind::Coded) return;
  bool as_stored = false;
  std::string data = reader_stream_bytes(ctx, doc, num, kind, &as_stored);
  if (as_stored) return;  // written back, still encoded data would lose its filter
  const std::string before = data;
  mask_binary_text(data, terms);
  if (data == before) return;
  mupdf::Buffer buffer(ctx, guarded(ctx, [&] {
                         return fz_new_buffer_from_copied_data(
                             ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
                       }));
  const bool coded = kind == StreamKind::Coded;
  // The update below is told that codec data is already encoded, so MuPDF keeps the dictionary's
  // filter entries. They must be cut down to the codec's own first, or they would not match the
  // bytes written.
  if (coded) keep_only_codec_filter(ctx, ref.get());
  guarded(ctx, [&] { pdf_update_stream(ctx, doc, ref.get(), buffer.get(), coded); });
}

}  // namespace

void scrub_binary_streams(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms) {
  if (terms.empty()) return;
  const int count = guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  // Object 0 heads the free list and is never a stream.
  for (int num = 1; num < count; ++num) {
    const bool stream = guarded(ctx, [&] {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      return entry && (entry->type == 'n' || entry->type == 'o') &&
             pdf_obj_num_is_stream(ctx, doc, num);
    });
    if (stream) scrub_stream(ctx, doc, num, terms);
  }
}

}  // namespace redact

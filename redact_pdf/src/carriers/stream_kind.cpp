#include "stream_kind.h"

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

pdf_obj* last_of(fz_context* ctx, pdf_obj* name_or_array) {
  if (!pdf_is_array(ctx, name_or_array)) return name_or_array;
  const int n = pdf_array_len(ctx, name_or_array);
  return n > 0 ? pdf_array_get(ctx, name_or_array, n - 1) : nullptr;
}

// JBIG2 data in PDF is bare segments, coded bits with no place for text.
bool is_codec_with_metadata(fz_context* ctx, pdf_obj* filter) {
  return pdf_name_eq(ctx, filter, PDF_NAME(DCTDecode)) || pdf_name_eq(ctx, filter, PDF_NAME(DCT)) ||
         pdf_name_eq(ctx, filter, PDF_NAME(JPXDecode));
}


}  // namespace

StreamKind stream_kind(fz_context* ctx, pdf_obj* dict) {
  pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
  pdf_obj* subtype = pdf_dict_get(ctx, dict, PDF_NAME(Subtype));
  if (pdf_name_eq(ctx, type, PDF_NAME(XRef)) || pdf_name_eq(ctx, type, PDF_NAME(ObjStm)))
    return StreamKind::Skip;
  if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)))
    return is_codec_with_metadata(ctx, last_of(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Filter))))
               ? StreamKind::Coded
               : StreamKind::Skip;
  if (pdf_dict_get(ctx, dict, PDF_NAME(Length1)) || pdf_dict_get(ctx, dict, PDF_NAME(Length2)) ||
      pdf_name_eq(ctx, subtype, PDF_NAME(Type1C)) ||
      pdf_name_eq(ctx, subtype, PDF_NAME(CIDFontType0C)) ||
      pdf_name_eq(ctx, subtype, PDF_NAME(OpenType)) ||
      (pdf_dict_get(ctx, dict, PDF_NAME(N)) && !type && !subtype))
    return StreamKind::Binary;
  if (pdf_name_eq(ctx, type, PDF_NAME(Metadata)) || pdf_name_eq(ctx, subtype, PDF_NAME(XML)))
    return StreamKind::Markup;
  if (pdf_name_eq(ctx, type, PDF_NAME(EmbeddedFile))) return StreamKind::Text;
  return StreamKind::Content;
}

bool holds_samples(fz_context* ctx, pdf_obj* dict) {
  pdf_obj* function_type = pdf_dict_get(ctx, dict, PDF_NAME(FunctionType));
  return (function_type && pdf_to_int(ctx, function_type) == 0) ||
         pdf_dict_gets(ctx, dict, "HalftoneType");
}

std::string_view StreamData::view() const {
  if (!buffer) return {};
  unsigned char* bytes = nullptr;
  const size_t len = fz_buffer_storage(nullptr, buffer.get(), &bytes);
  return {reinterpret_cast<const char*>(bytes), len};
}

StreamData reader_stream_data(fz_context* ctx, pdf_document* doc, int num, StreamKind kind,
                              bool* as_stored) {
  if (as_stored) *as_stored = false;
  StreamData out;
  try {
    if (kind == StreamKind::Coded) {
      mupdf::CompressedBuffer coded(
          ctx, mupdf::guarded(ctx, [&] { return pdf_load_compressed_stream(ctx, doc, num, 0); }));
      if (coded && coded->buffer)
        out.buffer = mupdf::Buffer(ctx, fz_keep_buffer(ctx, coded->buffer));
      return out;
    }
    out.buffer =
        mupdf::Buffer(ctx, mupdf::guarded(ctx, [&] { return pdf_load_stream_number(ctx, doc, num); }));
    return out;
  } catch (const PdfError&) {
    // Data that cannot be decoded is still read as it stands.
    if (as_stored) *as_stored = true;
    out.buffer = mupdf::Buffer(
        ctx, mupdf::guarded(ctx, [&] { return pdf_load_raw_stream_number(ctx, doc, num); }));
    return out;
  }
}

std::string reader_stream_bytes(fz_context* ctx, pdf_document* doc, int num, StreamKind kind,
                                bool* as_stored) {
  return std::string(reader_stream_data(ctx, doc, num, kind, as_stored).view());
}

void keep_only_codec_filter(fz_context* ctx, pdf_obj* dict) {
  mupdf::guarded(ctx, [&] {
    pdf_obj* filters = pdf_dict_get(ctx, dict, PDF_NAME(Filter));
    if (!pdf_is_array(ctx, filters)) return;
    pdf_obj* params = pdf_dict_get(ctx, dict, PDF_NAME(DecodeParms));
    pdf_obj* last_params = pdf_is_array(ctx, params) ? last_of(ctx, params) : nullptr;
    // Kept across the puts: each drops the array that holds it.
    pdf_obj* codec = pdf_keep_obj(ctx, last_of(ctx, filters));
    pdf_obj* codec_params = pdf_keep_obj(ctx, last_params);
    pdf_dict_put(ctx, dict, PDF_NAME(Filter), codec);
    if (pdf_is_dict(ctx, codec_params))
      pdf_dict_put(ctx, dict, PDF_NAME(DecodeParms), codec_params);
    else if (pdf_is_array(ctx, params))
      pdf_dict_del(ctx, dict, PDF_NAME(DecodeParms));
    pdf_drop_obj(ctx, codec_params);
    pdf_drop_obj(ctx, codec);
  });
}

}  // namespace redact

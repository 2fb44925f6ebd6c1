#include "pdf_objects.h"

#include "carrier_text.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact::pdfobj {

using mupdf::guarded;

pdf_obj* catalog(fz_context* ctx, pdf_document* doc) {
  return guarded(ctx, [&] { return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)); });
}
pdf_obj* get(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
  return guarded(ctx, [&] { return pdf_dict_get(ctx, dict, key); });
}
pdf_obj* get(fz_context* ctx, pdf_obj* dict, const char* key) {
  return guarded(ctx, [&] { return pdf_dict_gets(ctx, dict, key); });
}
int length(fz_context* ctx, pdf_obj* array) {
  return guarded(ctx, [&] { return pdf_array_len(ctx, array); });
}
pdf_obj* at(fz_context* ctx, pdf_obj* array, int i) {
  return guarded(ctx, [&] { return pdf_array_get(ctx, array, i); });
}
int dict_length(fz_context* ctx, pdf_obj* dict) {
  return guarded(ctx, [&] { return pdf_dict_len(ctx, dict); });
}
pdf_obj* key_at(fz_context* ctx, pdf_obj* dict, int i) {
  return guarded(ctx, [&] { return pdf_dict_get_key(ctx, dict, i); });
}
pdf_obj* value_at(fz_context* ctx, pdf_obj* dict, int i) {
  return guarded(ctx, [&] { return pdf_dict_get_val(ctx, dict, i); });
}
bool is_dict(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] { return pdf_is_dict(ctx, obj); }) != 0;
}
bool is_array(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] { return pdf_is_array(ctx, obj); }) != 0;
}
bool is_stream(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] { return pdf_is_stream(ctx, obj); }) != 0;
}
bool is_text(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] { return pdf_is_string(ctx, obj) || pdf_is_name(ctx, obj); }) != 0;
}
bool same(fz_context* ctx, pdf_obj* a, pdf_obj* b) {
  // Identity, not equal contents: two comments with the same text are still two comments.
  return guarded(ctx, [&] { return pdf_resolve_indirect(ctx, a) == pdf_resolve_indirect(ctx, b); });
}
int number(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] { return pdf_is_indirect(ctx, obj) ? pdf_to_num(ctx, obj) : 0; });
}

std::string text(fz_context* ctx, pdf_obj* obj) {
  if (guarded(ctx, [&] { return pdf_is_string(ctx, obj); }))
    return pdf_string_text(stream_or_string_bytes(ctx, obj));
  const char* s = guarded(
      ctx, [&]() -> const char* { return pdf_is_name(ctx, obj) ? pdf_to_name(ctx, obj) : ""; });
  return s ? s : "";
}

std::string stream_or_string_bytes(fz_context* ctx, pdf_obj* obj) {
  if (guarded(ctx, [&] { return pdf_is_string(ctx, obj); })) {
    const char* data = nullptr;
    size_t len = 0;
    guarded(ctx, [&] {
      data = pdf_to_str_buf(ctx, obj);
      len = pdf_to_str_len(ctx, obj);
    });
    return std::string(data ? data : "", data ? len : 0);
  }
  if (!is_stream(ctx, obj)) return {};
  mupdf::Buffer buf(ctx, guarded(ctx, [&] { return pdf_load_stream(ctx, obj); }));
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
  return std::string(reinterpret_cast<const char*>(data), len);
}

void for_each_content_stream(fz_context* ctx, pdf_obj* contents,
                             const std::function<void(std::string_view)>& visit) {
  auto one = [&](pdf_obj* stream) {
    if (!is_stream(ctx, stream)) return;
    mupdf::Buffer buf(ctx, guarded(ctx, [&] { return pdf_load_stream(ctx, stream); }));
    unsigned char* data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
    visit(std::string_view(reinterpret_cast<const char*>(data), len));
  };
  if (!is_array(ctx, contents)) return one(contents);
  for (int i = 0, n = length(ctx, contents); i < n; ++i) one(at(ctx, contents, i));
}

void for_each_object(fz_context* ctx, pdf_document* doc,
                     const std::function<void(pdf_obj* obj, int num)>& visit) {
  const int count = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  for (int num = 1; num < count; ++num) {
    const bool present = mupdf::guarded(ctx, [&] {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      return entry && (entry->type == 'n' || entry->type == 'o');
    });
    if (!present) continue;
    mupdf::Obj obj(ctx, mupdf::guarded(ctx, [&] { return pdf_load_object(ctx, doc, num); }));
    visit(obj.get(), num);
  }
}

void remove_key(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
  guarded(ctx, [&] { pdf_dict_del(ctx, dict, key); });
}

void remove_key(fz_context* ctx, pdf_obj* dict, const char* key) {
  guarded(ctx, [&] { pdf_dict_dels(ctx, dict, key); });
}

bool remove_element(fz_context* ctx, pdf_obj* array, pdf_obj* obj) {
  bool removed = false;
  for (int i = length(ctx, array) - 1; i >= 0; --i) {
    if (same(ctx, at(ctx, array, i), obj)) {
      remove_at(ctx, array, i);
      removed = true;
    }
  }
  return removed;
}

void remove_at(fz_context* ctx, pdf_obj* array, int i) {
  guarded(ctx, [&] { pdf_array_delete(ctx, array, i); });
}

void discard_objects(fz_context* ctx, pdf_document* doc, const std::set<int>& numbers) {
  for (int num : numbers) guarded(ctx, [&] { pdf_update_object(ctx, doc, num, PDF_NULL); });
}

bool Visited::first_visit(fz_context* ctx, pdf_obj* obj) {
  const int num = number(ctx, obj);
  return num == 0 || numbers_.insert(num).second;
}

}  // namespace redact::pdfobj

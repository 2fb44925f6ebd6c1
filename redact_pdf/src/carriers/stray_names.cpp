/*
 * Walks the trailer and then the document's objects, dropping dictionary entries whose key is a
 * non-standard name holding a term and turning such names into /Unnamed where they are values.
 * Each walk stays inside one object and stops at references, since for_each_object brings numbered
 * objects in by themselves. The key a value sits under travels down the recursion and decides
 * which keys are spared.
 */
#include "stray_names.h"

#include <string>
#include <string_view>

#include "carrier_text.h"
#include "pdf_objects.h"
#include "pdf_vocabulary.h"
#include "redact_pdf/mupdf/guard.h"
#include "text_folding.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

// The dictionaries whose keys content draws by, or that other rules keep: their keys stay.
bool keys_are_kept(const std::string& parent_key) {
  for (const char* kept : {"Font", "XObject", "ExtGState", "ColorSpace", "Pattern", "Shading",
                           "Properties", "Dests", "CharProcs", "ClassMap", "RoleMap"})
    if (parent_key == kept) return true;
  return false;
}

// Names are read behind the name mark, as the check reads them.
bool made_up_and_held(fz_context* ctx, pdf_obj* name, const CarrierTerms& terms) {
  // MuPDF keeps its predefined names as small numbers below PDF_LIMIT instead of real pointers,
  // and null falls there too, so this comparison comes first.
  if (name < PDF_LIMIT || !guarded(ctx, [&] { return pdf_is_name(ctx, name); })) return false;
  const std::string text = guarded(ctx, [&] { return std::string(pdf_to_name(ctx, name)); });
  if (is_pdf_vocabulary_name(text)) return false;
  std::string read;
  append_utf8(read, kNameMark);
  read += text;
  return terms.held_by(read);
}

// A null key means the container is an array and index picks the slot; otherwise the dictionary
// entry under key is replaced and index is ignored. The put takes over the new name's reference.
void put_unnamed(fz_context* ctx, pdf_obj* container, int index, pdf_obj* key) {
  guarded(ctx, [&] {
    pdf_obj* unnamed = pdf_new_name(ctx, "Unnamed");
    if (key)
      pdf_dict_put_drop(ctx, container, key, unnamed);
    else
      pdf_array_put_drop(ctx, container, index, unnamed);
  });
}

void scrub(fz_context* ctx, pdf_obj* obj, const std::string& parent_key, const CarrierTerms& terms,
           int depth) {
  if (depth > 64 || guarded(ctx, [&] { return pdf_is_indirect(ctx, obj); })) return;
  if (is_array(ctx, obj)) {
    for (int i = 0, n = length(ctx, obj); i < n; ++i) {
      pdf_obj* item = at(ctx, obj, i);
      if (made_up_and_held(ctx, item, terms))
        put_unnamed(ctx, obj, i, nullptr);
      else
        scrub(ctx, item, parent_key, terms, depth + 1);
    }
    return;
  }
  if (!is_dict(ctx, obj)) return;
  const bool keep_keys = keys_are_kept(parent_key);
  // Backwards, because removing entry i disturbs only positions from i on, which are already done.
  for (int i = dict_length(ctx, obj) - 1; i >= 0; --i) {
    pdf_obj* key = key_at(ctx, obj, i);
    pdf_obj* value = value_at(ctx, obj, i);
    const std::string key_name = text(ctx, key);
    if (!keep_keys && made_up_and_held(ctx, key, terms)) {
      remove_key(ctx, obj, key);
      continue;
    }
    if (key_name == "BaseFont" || key_name == "FontName") continue;
    if (made_up_and_held(ctx, value, terms))
      put_unnamed(ctx, obj, i, key);
    else
      scrub(ctx, value, key_name, terms, depth + 1);
  }
}

}  // namespace

void scrub_stray_names(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms) {
  if (terms.empty()) return;
  scrub(ctx, guarded(ctx, [&] { return pdf_trailer(ctx, doc); }), "", terms, 0);
  for_each_object(ctx, doc, [&](pdf_obj* obj, int) { scrub(ctx, obj, "", terms, 0); });
}

}  // namespace redact

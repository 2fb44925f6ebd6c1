/*
 * Finds equal objects in one pass over the cross-reference table and points references to the
 * later ones at the first of each group in a second pass. A hash narrows the candidates and
 * pdf_objcmp decides. The objects are changed only after the last comparison, since a rewritten
 * reference would no longer fit the hashes already stored. Nothing is deleted here: the duplicates
 * merely lose their references, and a collecting save leaves them out. The helpers that hash,
 * judge and redirect call MuPDF directly, so they must run inside mupdf::guarded.
 */
#include "duplicate_objects.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

// The shifted seed makes the result depend on order, so that [1 2] and [2 1] will as a rule hash
// apart.
size_t combine(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Equal objects hash alike; the hash looks no further than references, as the comparison does.
size_t hash_object(fz_context* ctx, pdf_obj* obj, int depth = 0) {
  // Each kind starts from a number of its own, so that the integer 1 and the boolean true do not
  // meet in one hash. A clash would cost only an extra comparison.
  if (!obj) return 1;
  if (pdf_is_indirect(ctx, obj)) return combine(2, static_cast<size_t>(pdf_to_num(ctx, obj)));
  // Anything nested deeper adds the same constant. Equal objects still hash alike, and those that
  // differ only below this depth are told apart by the comparison.
  if (depth > 64) return 3;
  if (pdf_is_name(ctx, obj))
    return combine(4, std::hash<std::string_view>{}(pdf_to_name(ctx, obj)));
  if (pdf_is_int(ctx, obj)) return combine(5, static_cast<size_t>(pdf_to_int64(ctx, obj)));
  if (pdf_is_real(ctx, obj)) return combine(6, std::hash<float>{}(pdf_to_real(ctx, obj)));
  if (pdf_is_bool(ctx, obj)) return combine(7, pdf_to_bool(ctx, obj));
  // The length is passed along because a PDF string may hold zero bytes.
  if (pdf_is_string(ctx, obj))
    return combine(8, std::hash<std::string_view>{}(
                          std::string_view(pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj))));
  size_t h = 9;
  if (pdf_is_array(ctx, obj)) {
    for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
      h = combine(h, hash_object(ctx, pdf_array_get(ctx, obj, i), depth + 1));
    return h;
  }
  if (pdf_is_dict(ctx, obj)) {
    h = 10;
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
      h = combine(h, hash_object(ctx, pdf_dict_get_key(ctx, obj, i), depth + 1));
      h = combine(h, hash_object(ctx, pdf_dict_get_val(ctx, obj, i), depth + 1));
    }
  }
  return h;
}

// Two streams can have equal dictionaries and different data, so a stream is refused whatever its
// dictionary says. Plain values such as numbers and names may be merged, but not null.
bool mergeable(fz_context* ctx, pdf_document* doc, int num, pdf_obj* obj) {
  if (!pdf_is_dict(ctx, obj) && !pdf_is_array(ctx, obj)) return !pdf_is_null(ctx, obj);
  if (pdf_obj_num_is_stream(ctx, doc, num)) return false;
  return !pdf_is_dict(ctx, obj) ||
         !pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page));
}

// Points every reference to a merged object at the one it was merged into.
void redirect(fz_context* ctx, pdf_document* doc, pdf_obj* obj, const std::vector<int>& into,
              int depth = 0) {
  // A reference is not followed: the caller visits each numbered object itself, and following
  // would run in circles through links such as a page's Parent. References nested deeper than the
  // limit keep their old target, which then stays in the file.
  if (!obj || pdf_is_indirect(ctx, obj) || depth > 64) return;
  // Gives 0 for "leave as it is", which no merge target can be, as numbering starts at 1. One
  // lookup is enough because targets are never merged themselves: if 4, 7 and 9 are equal, both 7
  // and 9 map to 4. The range check covers references to numbers beyond the table.
  const auto target = [&](pdf_obj* value) -> int {
    if (!pdf_is_indirect(ctx, value)) return 0;
    const int num = pdf_to_num(ctx, value);
    return num > 0 && num < static_cast<int>(into.size()) && into[num] != num ? into[num] : 0;
  };
  if (pdf_is_array(ctx, obj)) {
    for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i) {
      pdf_obj* value = pdf_array_get(ctx, obj, i);
      if (const int to = target(value))
        pdf_array_put_drop(ctx, obj, i, pdf_new_indirect(ctx, doc, to, 0));
      else
        redirect(ctx, doc, value, into, depth + 1);
    }
  } else if (pdf_is_dict(ctx, obj)) {
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
      pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
      if (const int to = target(value))
        pdf_dict_put_drop(ctx, obj, pdf_dict_get_key(ctx, obj, i),
                          pdf_new_indirect(ctx, doc, to, 0));
      else
        redirect(ctx, doc, value, into, depth + 1);
    }
  }
}

// An object in use, as the file holds it (null for a free or missing one); borrowed.
pdf_obj* held_object(fz_context* ctx, pdf_document* doc, int num) {
  return mupdf::guarded(ctx, [&]() -> pdf_obj* {
    pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
    // MuPDF marks an object at its own offset 'n' and one inside an object stream 'o'; other
    // entries hold nothing to merge.
    if (entry->type != 'n' && entry->type != 'o') return nullptr;
    pdf_drop_obj(ctx, pdf_load_object(ctx, doc, num));  // the entry keeps it
    return entry->obj;
  });
}

}  // namespace

void merge_duplicate_objects(fz_context* ctx, pdf_document* doc) {
  const int count = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  std::vector<pdf_obj*> objects(static_cast<size_t>(std::max(count, 1)), nullptr);
  std::vector<int> into(objects.size());
  std::unordered_multimap<size_t, int> seen;
  bool merged = false;
  for (int num = 1; num < count; ++num) {
    // Set before the object is read, so that one that is skipped below still maps to itself.
    into[num] = num;
    try {
      objects[num] = held_object(ctx, doc, num);
    } catch (const PdfError&) {
      continue;  // an object that cannot be read is merged with none
    }
    pdf_obj* obj = objects[num];
    // An object that may not be merged stays in objects, since its own references still have to be
    // redirected.
    if (!obj || !mupdf::guarded(ctx, [&] { return mergeable(ctx, doc, num, obj); })) continue;
    const size_t h = mupdf::guarded(ctx, [&] { return hash_object(ctx, obj); });
    // Named, not bound: a lambda cannot capture a structured binding under every compiler.
    const auto range = seen.equal_range(h);
    auto first = range.first;
    const auto last = range.second;
    while (first != last &&
           !mupdf::guarded(ctx, [&] { return pdf_objcmp(ctx, obj, objects[first->second]) == 0; }))
      ++first;
    if (first != last) {
      into[num] = first->second;
      merged = true;
    } else {
      // Only the first of each group is entered, so a later duplicate is compared with that one
      // and not with the whole group. Going upwards makes it the lowest number.
      seen.emplace(h, num);
    }
  }
  if (!merged) return;
  mupdf::guarded(ctx, [&] {
    for (int num = 1; num < count; ++num)
      if (objects[num]) redirect(ctx, doc, objects[num], into);
    // The trailer is held apart from the numbered objects, so the loop does not reach its
    // references.
    redirect(ctx, doc, pdf_trailer(ctx, doc), into);
  });
}

}  // namespace redact

#include "document_carriers.h"

#include "carrier_terms.h"
#include "carrier_text.h"
#include "form_fields.h"
#include "outline_tree.h"
#include "page_text.h"
#include "pdf_objects.h"
#include "pdf_tree.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

constexpr int kMaxDepth = 64;

void add(std::vector<std::string>& out, const std::string& raw) {
  if (!raw.empty()) out.push_back(readable_utf8(raw));
}

void add_all(std::vector<std::string>& out, std::vector<std::string> more) {
  for (auto& t : more) out.push_back(std::move(t));
}

// Nested references are followed to texts only: a signature value refers to the catalog, and
// its strings are not the value's.
void collect_texts(fz_context* ctx, pdf_obj* obj, std::vector<std::string>& out, int depth) {
  if (depth > kMaxDepth) return;
  if (is_text(ctx, obj)) {
    add(out, text(ctx, obj));
  } else if (depth > 0 && number(ctx, obj)) {
    return;
  } else if (is_array(ctx, obj)) {
    for (int i = 0, n = length(ctx, obj); i < n; ++i)
      collect_texts(ctx, at(ctx, obj, i), out, depth + 1);
  } else if (is_dict(ctx, obj)) {
    for (int i = 0, n = dict_length(ctx, obj); i < n; ++i)
      collect_texts(ctx, value_at(ctx, obj, i), out, depth + 1);
  }
}

// The text one appearance stream draws, read by the same extraction as page text. Hidden
// layers inside it are read too: the text is in the file either way.
std::string drawn_text(fz_context* ctx, pdf_document* doc, pdf_obj* form) {
  mupdf::StextPage page(ctx,
                        guarded(ctx, [&] { return fz_new_stext_page(ctx, fz_infinite_rect); }));
  fz_stext_options options{};
  mupdf::Device device(
      ctx, guarded(ctx, [&] { return fz_new_stext_device(ctx, page.get(), &options); }));
  {
    mupdf::Processor run(ctx, guarded(ctx, [&] {
                           return pdf_new_run_processor(ctx, device.get(), fz_identity, nullptr,
                                                        nullptr, nullptr, nullptr);
                         }));
    guarded(ctx, [&] {
      pdf_process_contents(ctx, run.get(), doc, pdf_dict_get(ctx, form, PDF_NAME(Resources)), form,
                           nullptr);
      pdf_close_processor(ctx, run.get());
    });
  }
  guarded(ctx, [&] { fz_close_device(ctx, device.get()); });
  return plain_text(ctx, page.get());
}

// /AP holds /N /R /D, each a stream or a dictionary of streams by appearance state.
void add_appearances(fz_context* ctx, pdf_document* doc, pdf_obj* annot,
                     std::vector<std::string>& out) {
  pdf_obj* ap = get(ctx, annot, PDF_NAME(AP));
  if (!is_dict(ctx, ap)) return;
  Visited seen;
  for (pdf_obj* kind : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
    pdf_obj* entry = get(ctx, ap, kind);
    std::vector<pdf_obj*> streams;
    if (is_stream(ctx, entry)) {
      streams.push_back(entry);
    } else if (is_dict(ctx, entry)) {
      for (int i = 0, n = dict_length(ctx, entry); i < n; ++i)
        streams.push_back(value_at(ctx, entry, i));
    }
    for (pdf_obj* s : streams)
      if (is_stream(ctx, s) && seen.first_visit(ctx, s)) add(out, drawn_text(ctx, doc, s));
  }
}

void add_file_entries(fz_context* ctx, pdf_obj* array, std::vector<std::string>& out) {
  if (!is_array(ctx, array)) return;
  for (int i = 0, n = length(ctx, array); i < n; ++i)
    add_all(out, file_entry_texts(ctx, at(ctx, array, i)));
}

void add_info(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  add_all(out, object_texts(ctx, guarded(ctx, [&] {
                              return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
                            })));
}

void add_outline(fz_context* ctx, const std::vector<OutlineItem>& items,
                 std::vector<std::string>& out) {
  for (const auto& item : items) {
    add(out, text(ctx, get(ctx, item.obj, PDF_NAME(Title))));
    add_outline(ctx, item.kids, out);
  }
}

void add_embedded_files(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  pdf_obj* root = catalog(ctx, doc);
  pdf_obj* tree = get(ctx, get(ctx, root, PDF_NAME(Names)), PDF_NAME(EmbeddedFiles));
  for_each_tree_entry(ctx, tree, PDF_NAME(Names), [&](pdf_obj* key, pdf_obj* value) {
    add(out, text(ctx, key));
    add_all(out, file_entry_texts(ctx, value));
  });
  add_file_entries(ctx, get(ctx, root, "AF"), out);
}

void add_page_carriers(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  for (int p = 0; p < pages; ++p) {
    pdf_obj* page = guarded(ctx, [&] { return pdf_lookup_page_obj(ctx, doc, p); });
    add_file_entries(ctx, get(ctx, page, "AF"), out);
    pdf_obj* annots = get(ctx, page, PDF_NAME(Annots));
    if (!is_array(ctx, annots)) continue;
    for (int i = 0, n = length(ctx, annots); i < n; ++i)
      add_all(out, annotation_texts(ctx, doc, at(ctx, annots, i)));
  }
}

void add_page_labels(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  for_each_tree_entry(
      ctx, get(ctx, catalog(ctx, doc), "PageLabels"), PDF_NAME(Nums),
      [&](pdf_obj*, pdf_obj* label) { add(out, text(ctx, get(ctx, label, PDF_NAME(P)))); });
}

void add_layer_names(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  pdf_obj* groups = get(ctx, get(ctx, catalog(ctx, doc), PDF_NAME(OCProperties)), PDF_NAME(OCGs));
  if (!is_array(ctx, groups)) return;
  for (int i = 0, n = length(ctx, groups); i < n; ++i)
    add(out, text(ctx, get(ctx, at(ctx, groups, i), PDF_NAME(Name))));
}

}  // namespace

std::vector<std::string> object_texts(fz_context* ctx, pdf_obj* obj) {
  std::vector<std::string> out;
  collect_texts(ctx, obj, out, 0);
  return out;
}

std::vector<std::string> file_entry_texts(fz_context* ctx, pdf_obj* file_entry) {
  std::vector<std::string> out;
  if (is_text(ctx, file_entry)) {
    add(out, text(ctx, file_entry));  // a plain file name
    return out;
  }
  if (!is_dict(ctx, file_entry)) return out;
  for (pdf_obj* key :
       {PDF_NAME(F), PDF_NAME(UF), PDF_NAME(DOS), PDF_NAME(Mac), PDF_NAME(Unix), PDF_NAME(Desc)})
    add(out, text(ctx, get(ctx, file_entry, key)));
  return out;
}

std::vector<std::string> field_texts(fz_context* ctx, pdf_obj* field) {
  std::vector<std::string> out;
  for (const char* key : {"V", "DV", "Opt", "TU", "TM"})
    add_all(out, object_texts(ctx, get(ctx, field, key)));
  return out;
}

std::vector<std::string> annotation_texts(fz_context* ctx, pdf_document* doc, pdf_obj* annot) {
  std::vector<std::string> out;
  if (!is_dict(ctx, annot)) return out;
  for (const char* key : {"Contents", "T", "Subj"}) add(out, text(ctx, get(ctx, annot, key)));
  if (pdf_obj* rich = get(ctx, annot, PDF_NAME(RC)))
    out.push_back(markup_text(readable_utf8(stream_or_string_bytes(ctx, rich))));
  add_appearances(ctx, doc, annot, out);
  add_all(out, file_entry_texts(ctx, get(ctx, annot, PDF_NAME(FS))));
  add_file_entries(ctx, get(ctx, annot, "AF"), out);
  // A widget shows the value of its field, which it may inherit from the field's parents.
  Visited seen;
  for (pdf_obj* field = annot; is_dict(ctx, field) && seen.first_visit(ctx, field);
       field = get(ctx, field, PDF_NAME(Parent)))
    add_all(out, field_texts(ctx, field));
  return out;
}

std::string xmp_text(fz_context* ctx, pdf_obj* metadata) {
  return markup_text(readable_utf8(stream_or_string_bytes(ctx, metadata)));
}

std::vector<std::string> carrier_texts(fz_context* ctx, pdf_document* doc) {
  std::vector<std::string> out;
  add_info(ctx, doc, out);
  if (pdf_obj* metadata = get(ctx, catalog(ctx, doc), PDF_NAME(Metadata)))
    out.push_back(xmp_text(ctx, metadata));
  add_outline(ctx, read_outline(ctx, doc), out);
  add_page_carriers(ctx, doc, out);
  for_each_field(ctx, doc, [&](pdf_obj* field) { add_all(out, field_texts(ctx, field)); });
  add_embedded_files(ctx, doc, out);
  add_page_labels(ctx, doc, out);
  add_layer_names(ctx, doc, out);
  return out;
}

void find_carrier_leaks(fz_context* ctx, pdf_document* doc, const std::vector<std::string>& lowered,
                        const std::vector<bool>& is_short, std::vector<bool>& leaked) {
  if (lowered.empty()) return;  // nothing to find: an odd carrier must not fail the file
  const CarrierTerms terms(lowered, is_short);
  for (const std::string& text : carrier_texts(ctx, doc)) terms.find_in(text, leaked);
}

}  // namespace redact

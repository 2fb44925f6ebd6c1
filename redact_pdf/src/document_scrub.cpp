#include "document_scrub.h"

#include <set>

#include "carrier_terms.h"
#include "document_carriers.h"
#include "form_fields.h"
#include "outline_tree.h"
#include "pdf_objects.h"
#include "pdf_tree.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

class DocumentScrub {
 public:
  DocumentScrub(fz_context* ctx, pdf_document* doc, const std::vector<std::string>& terms)
      : ctx_(ctx), doc_(doc), terms_(terms), root_(catalog(ctx, doc)) {}

  void run() {
    info();
    metadata();
    remove_outline_items(
        ctx_, doc_, [&](pdf_obj* item) { return holds(get(ctx_, item, PDF_NAME(Title))); }, gone_);
    fields();
    embedded_files();
    page_labels();
    layer_names();
    discard_objects(ctx_, doc_, gone_);
  }

 private:
  bool holds(pdf_obj* obj) const {
    return terms_.held_by_any([&] { return object_texts(ctx_, obj); });
  }
  bool holds_file_entry(pdf_obj* file_entry) const {
    return terms_.held_by_any([&] { return file_entry_texts(ctx_, file_entry); });
  }
  void forget(pdf_obj* obj) {
    if (const int num = number(ctx_, obj)) gone_.insert(num);
  }

  void info() {
    pdf_obj* info =
        guarded(ctx_, [&] { return pdf_dict_get(ctx_, pdf_trailer(ctx_, doc_), PDF_NAME(Info)); });
    if (!is_dict(ctx_, info)) return;
    for (int i = dict_length(ctx_, info) - 1; i >= 0; --i) {
      if (!holds(value_at(ctx_, info, i))) continue;
      remove_key(ctx_, info, key_at(ctx_, info, i));
    }
  }

  void metadata() {
    pdf_obj* xmp = get(ctx_, root_, PDF_NAME(Metadata));
    if (!xmp || !terms_.held_by_any([&] { return std::vector<std::string>{xmp_text(ctx_, xmp)}; }))
      return;
    forget(xmp);
    remove_key(ctx_, root_, PDF_NAME(Metadata));
  }

  void fields() {
    std::vector<pdf_obj*> selected;
    for_each_field(ctx_, doc_, [&](pdf_obj* field) {
      if (terms_.held_by_any([&] { return field_texts(ctx_, field); })) selected.push_back(field);
    });
    for (pdf_obj* field : selected) {
      const int num = number(ctx_, field);
      if (num && gone_.count(num)) continue;  // already gone with a parent
      remove_field(ctx_, doc_, field, gone_);
    }
  }

  void attached_files(pdf_obj* list) {
    if (!is_array(ctx_, list)) return;
    for (int i = length(ctx_, list) - 1; i >= 0; --i) {
      pdf_obj* file_entry = at(ctx_, list, i);
      if (!holds_file_entry(file_entry)) continue;
      forget(file_entry);
      remove_at(ctx_, list, i);
    }
  }

  void embedded_files() {
    pdf_obj* tree = get(ctx_, get(ctx_, root_, PDF_NAME(Names)), PDF_NAME(EmbeddedFiles));
    prune_tree(ctx_, tree, PDF_NAME(Names), [&](pdf_obj* key, pdf_obj* file_entry) {
      if (!holds(key) && !holds_file_entry(file_entry)) return false;
      forget(file_entry);
      return true;
    });
    attached_files(get(ctx_, root_, "AF"));
    const int pages = guarded(ctx_, [&] { return pdf_count_pages(ctx_, doc_); });
    for (int p = 0; p < pages; ++p)
      attached_files(
          get(ctx_, guarded(ctx_, [&] { return pdf_lookup_page_obj(ctx_, doc_, p); }), "AF"));
  }

  // The prefix is the label's only text; without it the page keeps its numbering style.
  void page_labels() {
    for_each_tree_entry(ctx_, get(ctx_, root_, "PageLabels"), PDF_NAME(Nums),
                        [&](pdf_obj*, pdf_obj* label) {
                          if (holds(get(ctx_, label, PDF_NAME(P))))
                            remove_key(ctx_, label, PDF_NAME(P));
                        });
  }

  // The group stays (page content refers to it), but its name goes.
  void layer_names() {
    pdf_obj* groups = get(ctx_, get(ctx_, root_, PDF_NAME(OCProperties)), PDF_NAME(OCGs));
    if (!is_array(ctx_, groups)) return;
    for (int i = 0, n = length(ctx_, groups); i < n; ++i) {
      pdf_obj* group = at(ctx_, groups, i);
      if (!is_dict(ctx_, group) || !holds(get(ctx_, group, PDF_NAME(Name)))) continue;
      guarded(ctx_, [&] { pdf_dict_put_text_string(ctx_, group, PDF_NAME(Name), ""); });
    }
  }

  fz_context* ctx_;
  pdf_document* doc_;
  CarrierTerms terms_;
  pdf_obj* root_;
  std::set<int> gone_;
};

}  // namespace

void scrub_document_carriers(fz_context* ctx, pdf_document* doc,
                             const std::vector<std::string>& terms) {
  if (terms.empty()) return;
  DocumentScrub(ctx, doc, terms).run();
}

}  // namespace redact

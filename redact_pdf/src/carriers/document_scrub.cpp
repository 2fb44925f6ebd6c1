#include "document_scrub.h"

#include <functional>
#include <set>

#include "binary_scrub.h"
#include "carrier_terms.h"
#include "catalog_walks.h"
#include "content_carriers.h"
#include "document_carriers.h"
#include "font_names.h"
#include "form_fields.h"
#include "outline_tree.h"
#include "pdf_objects.h"
#include "pdf_tree.h"
#include "redact_pdf/mupdf/guard.h"
#include "stray_names.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

class DocumentScrub {
 public:
  DocumentScrub(fz_context* ctx, pdf_document* doc, const TermSet& terms)
      : ctx_(ctx), doc_(doc), terms_(terms), root_(catalog(ctx, doc)) {}

  void run() {
    info();
    metadata();
    remove_outline_items(
        ctx_, doc_,
        [&](pdf_obj* item) { return holds_any([&] { return outline_item_texts(ctx_, item); }); },
        gone_);
    fields();
    embedded_files();
    page_labels();
    layer_names();
    page_entries();
    piece_info(root_);
    every_piece_info();
    scripts();
    destinations();
    threads();
    structure();
    remove_entries_holding(get(ctx_, root_, PDF_NAME(URI)));
    xfa();
    layer_configurations();
    scrub_content_carriers(ctx_, doc_, terms_, gone_);
    discard_objects(ctx_, doc_, gone_);
    rename_fonts_holding_terms(ctx_, doc_, terms_);
    scrub_stray_names(ctx_, doc_, terms_);
    scrub_binary_streams(ctx_, doc_, terms_);
  }

 private:
  bool holds(pdf_obj* obj) const {
    return terms_.held_by_any([&] { return object_texts(ctx_, obj); });
  }
  bool holds_any(const std::function<std::vector<std::string>()>& read) const {
    return terms_.held_by_any(read);
  }
  bool holds_stored(pdf_obj* obj) const {
    return holds_any([&] { return stored_texts(ctx_, obj); });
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

  void metadata(pdf_obj* owner = nullptr) {
    if (!owner) owner = root_;
    pdf_obj* xmp = get(ctx_, owner, PDF_NAME(Metadata));
    if (!xmp || !holds_any([&] { return std::vector<std::string>{xmp_text(ctx_, xmp)}; })) return;
    forget(xmp);
    remove_key(ctx_, owner, PDF_NAME(Metadata));
  }

  // Removes the dictionary's entries whose values hold a term.
  void remove_entries_holding(pdf_obj* dict,
                              const std::function<bool(pdf_obj* value)>& held = nullptr) {
    if (!is_dict(ctx_, dict)) return;
    for (int i = dict_length(ctx_, dict) - 1; i >= 0; --i) {
      pdf_obj* value = value_at(ctx_, dict, i);
      if (held ? held(value) : holds(value)) remove_key(ctx_, dict, key_at(ctx_, dict, i));
    }
  }

  void page_entries() {
    const int pages = guarded(ctx_, [&] { return pdf_count_pages(ctx_, doc_); });
    for (int p = 0; p < pages; ++p) {
      pdf_obj* page = guarded(ctx_, [&] { return pdf_lookup_page_obj(ctx_, doc_, p); });
      metadata(page);
      piece_info(page);
    }
  }

  // Private data of the applications that edited the file, by application.
  void piece_info(pdf_obj* owner) {
    pdf_obj* pieces = get(ctx_, owner, "PieceInfo");
    remove_entries_holding(pieces, [&](pdf_obj* data) { return holds_stored(data); });
    if (is_dict(ctx_, pieces) && dict_length(ctx_, pieces) == 0)
      remove_key(ctx_, owner, "PieceInfo");
  }

  // Forms keep piece info too (a header or footer's settings, with its text).
  void every_piece_info() {
    for_each_object(ctx_, doc_, [&](pdf_obj* obj, int) {
      if (is_dict(ctx_, obj) && get(ctx_, obj, "PieceInfo")) piece_info(obj);
    });
  }

  void scripts() {
    pdf_obj* names = get(ctx_, root_, PDF_NAME(Names));
    prune_tree(ctx_, get(ctx_, names, PDF_NAME(JavaScript)), PDF_NAME(Names),
               [&](pdf_obj* key, pdf_obj* action) {
                 return holds(key) || holds_any([&] { return action_texts(ctx_, action); });
               });
    pdf_obj* open = get(ctx_, root_, "OpenAction");
    if (open && holds_any([&] { return open_action_texts(ctx_, open); }))
      remove_key(ctx_, root_, "OpenAction");
    remove_entries_holding(get(ctx_, root_, PDF_NAME(AA)), [&](pdf_obj* action) {
      return holds_any([&] { return action_texts(ctx_, action); });
    });
  }

  // A link or bookmark to a removed name goes nowhere, as to any name the file lacks.
  void destinations() {
    prune_tree(ctx_, get(ctx_, get(ctx_, root_, PDF_NAME(Names)), PDF_NAME(Dests)), PDF_NAME(Names),
               [&](pdf_obj* key, pdf_obj* dest) { return holds(key) || holds(dest); });
    pdf_obj* dests = get(ctx_, root_, PDF_NAME(Dests));
    if (!is_dict(ctx_, dests)) return;
    for (int i = dict_length(ctx_, dests) - 1; i >= 0; --i) {
      pdf_obj* key = key_at(ctx_, dests, i);
      if (holds(key) || holds(value_at(ctx_, dests, i))) remove_key(ctx_, dests, key);
    }
  }

  // The thread stays (its beads are on the pages); its information entries go.
  void threads() {
    pdf_obj* threads = get(ctx_, root_, "Threads");
    for (int i = 0, n = is_array(ctx_, threads) ? length(ctx_, threads) : 0; i < n; ++i)
      remove_entries_holding(get(ctx_, at(ctx_, threads, i), PDF_NAME(I)));
  }

  void structure() {
    for_each_structure_element(ctx_, doc_, [&](pdf_obj* element) {
      for (const char* key : kStructureTextKeys)
        if (holds(get(ctx_, element, key))) remove_key(ctx_, element, key);
    });
  }

  // An XFA form is one document; it goes whole.
  void xfa() {
    pdf_obj* form = get(ctx_, root_, PDF_NAME(AcroForm));
    if (holds_stored(get(ctx_, form, PDF_NAME(XFA)))) remove_key(ctx_, form, PDF_NAME(XFA));
  }

  // Labels in /Order become empty, like layer names: the order's nesting stays as it was.
  void layer_configurations() {
    for_each_layer_configuration(ctx_, doc_, [&](pdf_obj* config) {
      if (holds(get(ctx_, config, PDF_NAME(Name)))) remove_key(ctx_, config, PDF_NAME(Name));
      Visited seen;
      blank_labels(get(ctx_, config, PDF_NAME(Order)), seen, 0);
    });
  }
  void blank_labels(pdf_obj* order, Visited& seen, int depth) {
    if (depth > 64 || !is_array(ctx_, order) || !seen.first_visit(ctx_, order)) return;
    for (int i = 0, n = length(ctx_, order); i < n; ++i) {
      pdf_obj* item = at(ctx_, order, i);
      if (guarded(ctx_, [&] { return pdf_is_string(ctx_, item); }) && holds(item))
        guarded(ctx_, [&] { pdf_array_put_drop(ctx_, order, i, pdf_new_text_string(ctx_, "")); });
      else
        blank_labels(item, seen, depth + 1);
    }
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

void scrub_document_carriers(fz_context* ctx, pdf_document* doc, const TermSet& terms) {
  if (terms.empty()) return;
  DocumentScrub(ctx, doc, terms).run();
}

int count_carrier_texts_holding_terms(fz_context* ctx, pdf_document* doc,
                                      const TermSet& terms) {
  if (terms.empty()) return 0;
  const CarrierTerms matcher(terms);
  try {
    int held = 0;
    for (const std::string& text : carrier_texts(ctx, doc))
      if (matcher.held_by(text)) ++held;
    return held;
  } catch (const PdfError&) {
    return -1;
  }
}

}  // namespace redact

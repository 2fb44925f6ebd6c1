/*
 * Turns the texts a PDF stores outside its page content into one flat list of strings and matches
 * terms against it. carrier_texts calls a helper for each area of the document, and the helpers
 * rely on readers for single objects, such as annotation_texts, that can also be called alone.
 * Three recursive collectors serve values of no fixed shape: collect_texts stops at references to
 * containers, collect_stored follows them and decodes streams, and collect_actions follows chains
 * of actions. The list does not record where a text came from, and the same text may be in it more
 * than once.
 */
#include "document_carriers.h"

#include "binary_text.h"
#include "carrier_terms.h"
#include "carrier_text.h"
#include "catalog_walks.h"
#include "content_carriers.h"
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

// Levels 0 to 64 are read and anything deeper is skipped without an error, which bounds the
// recursion of all three collectors.
constexpr int kMaxDepth = 64;

// Drops empty texts, so callers can pass the result of a lookup without testing it. Decoded
// strings and raw stream bytes both come through here, and both leave as valid UTF-8.
void add(std::vector<std::string>& out, const std::string& raw) {
  if (!raw.empty()) out.push_back(readable_utf8(raw));
}

// A stream's data as text, or a string decoded as PDF strings are.
std::string stored_text(fz_context* ctx, pdf_obj* obj) {
  return is_stream(ctx, obj) ? readable_utf8(stream_or_string_bytes(ctx, obj)) : text(ctx, obj);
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
    // The object passed in is at depth 0 and is read even when it is indirect. Below that, an
    // array or dictionary with an object number ends the descent, while a direct one is entered.
    return;
  } else if (is_array(ctx, obj)) {
    for (int i = 0, n = length(ctx, obj); i < n; ++i)
      collect_texts(ctx, at(ctx, obj, i), out, depth + 1);
  } else if (is_dict(ctx, obj)) {
    for (int i = 0, n = dict_length(ctx, obj); i < n; ++i)
      collect_texts(ctx, value_at(ctx, obj, i), out, depth + 1);
  }
}

bool is_named(fz_context* ctx, pdf_obj* dict, pdf_obj* key, pdf_obj* name) {
  return guarded(ctx, [&] { return pdf_name_eq(ctx, pdf_dict_get(ctx, dict, key), name); }) != 0;
}

// Pages are not followed: every other page's objects would count as this object's. Images and
// font programs are binary; a term in them is not text a reader shows.
void collect_stored(fz_context* ctx, pdf_obj* obj, std::vector<std::string>& out, Visited& seen,
                    int depth) {
  // One Visited serves the whole descent, so an object reached by two paths adds its texts once
  // and a cycle of references comes to an end.
  if (depth > kMaxDepth || !seen.first_visit(ctx, obj)) return;
  if (is_text(ctx, obj)) {
    add(out, text(ctx, obj));
  } else if (is_array(ctx, obj)) {
    for (int i = 0, n = length(ctx, obj); i < n; ++i)
      collect_stored(ctx, at(ctx, obj, i), out, seen, depth + 1);
  } else if (is_dict(ctx, obj)) {
    if (is_named(ctx, obj, PDF_NAME(Type), PDF_NAME(Page)) ||
        is_named(ctx, obj, PDF_NAME(Type), PDF_NAME(Pages)))
      return;
    for (int i = 0, n = dict_length(ctx, obj); i < n; ++i) {
      const std::string key = text(ctx, key_at(ctx, obj, i));
      // /Parent and /P lead back up to an owner, whose texts are not this object's. The prefix
      // test covers FontFile, FontFile2 and FontFile3 alike.
      if (key == "Parent" || key == "P" || key.rfind("FontFile", 0) == 0) continue;
      collect_stored(ctx, value_at(ctx, obj, i), out, seen, depth + 1);
    }
    // A stream counts as a dictionary too: its entries were read above, and its data is added
    // after them. An image therefore still gives the strings of its dictionary.
    if (is_stream(ctx, obj) && !is_named(ctx, obj, PDF_NAME(Subtype), PDF_NAME(Image)))
      out.push_back(markup_text(readable_utf8(stream_or_string_bytes(ctx, obj))));
  }
}

// /Next is one action or an array of them.
void collect_actions(fz_context* ctx, pdf_obj* action, std::vector<std::string>& out, Visited& seen,
                     int depth) {
  if (depth > kMaxDepth) return;
  if (is_array(ctx, action)) {
    for (int i = 0, n = length(ctx, action); i < n; ++i)
      collect_actions(ctx, at(ctx, action, i), out, seen, depth + 1);
    return;
  }
  // Actions are marked as they are read, so a chain A, B, A gives the texts of A and B once and
  // stops.
  if (!is_dict(ctx, action) || !seen.first_visit(ctx, action)) return;
  // object_texts does not enter a file specification held by reference, nor read the data of a
  // script stream, so /F and /JS are looked up by key below. A direct /F may be added twice, which
  // does no harm to matching.
  add_all(out, object_texts(ctx, action));
  add_all(out, file_entry_texts(ctx, get(ctx, action, PDF_NAME(F))));
  if (pdf_obj* js = get(ctx, action, PDF_NAME(JS)); is_stream(ctx, js))
    add(out, stream_or_string_bytes(ctx, js));
  collect_actions(ctx, get(ctx, action, PDF_NAME(Next)), out, seen, depth + 1);
}

// The text one appearance stream draws, read by the same extraction as page text. Hidden
// layers inside it are read too: the text is in the file either way.
std::string drawn_text(fz_context* ctx, pdf_document* doc, pdf_obj* form) {
  // The infinite box leaves no position outside the page, wherever the form draws its text.
  mupdf::StextPage page(ctx,
                        guarded(ctx, [&] { return fz_new_stext_page(ctx, fz_infinite_rect); }));
  fz_stext_options options{};
  mupdf::Device device(
      ctx, guarded(ctx, [&] { return fz_new_stext_device(ctx, page.get(), &options); }));
  {
    // The inner block releases the processor before the device it draws into is closed.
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
  // Closing the device completes the structured text, so this has to come before plain_text reads
  // the page.
  guarded(ctx, [&] { fz_close_device(ctx, device.get()); });
  return plain_text(ctx, page.get());
}

// /AP holds /N /R /D, each a stream or a dictionary of streams by appearance state.
void add_appearances(fz_context* ctx, pdf_document* doc, pdf_obj* annot,
                     std::vector<std::string>& out) {
  pdf_obj* ap = get(ctx, annot, PDF_NAME(AP));
  if (!is_dict(ctx, ap)) return;
  // Several states often share one stream; within an annotation it is interpreted once.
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

// Takes every entry of the information dictionary, custom keys included, and not just the standard
// ones such as /Title.
void add_info(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  add_all(out, object_texts(ctx, guarded(ctx, [&] {
                              return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
                            })));
}

// Adds an item before its kids. outline_item_texts reads the item alone, so the descent has to
// happen here.
void add_outline(fz_context* ctx, const std::vector<OutlineItem>& items,
                 std::vector<std::string>& out) {
  for (const auto& item : items) {
    add_all(out, outline_item_texts(ctx, item.obj));
    add_outline(ctx, item.kids, out);
  }
}

// The key of a name tree entry is a text in its own right and may differ from the file names in
// the entry. Files listed under the catalog's /AF need not be in the tree, so both places are
// read.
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
    if (pdf_obj* metadata = get(ctx, page, PDF_NAME(Metadata)))
      out.push_back(xmp_text(ctx, metadata));
    // /PieceInfo holds private data of applications in any shape, hence the collector that follows
    // references and decodes streams.
    add_all(out, stored_texts(ctx, get(ctx, page, "PieceInfo")));
    pdf_obj* annots = get(ctx, page, PDF_NAME(Annots));
    if (!is_array(ctx, annots)) continue;
    for (int i = 0, n = length(ctx, annots); i < n; ++i)
      add_all(out, annotation_texts(ctx, doc, at(ctx, annots, i)));
  }
}

// A label stores only its prefix as text: with the prefix QX- pages show as QX-1, QX-2, and the
// numbers are computed by the viewer. The keys of this tree are page indexes and are ignored.
void add_page_labels(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  for_each_tree_entry(
      ctx, get(ctx, catalog(ctx, doc), "PageLabels"), PDF_NAME(Nums),
      [&](pdf_obj*, pdf_obj* label) { add(out, text(ctx, get(ctx, label, PDF_NAME(P)))); });
}

// Reads the names from the full list of groups, so a layer that no configuration mentions is
// covered too.
void add_layer_names(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  pdf_obj* groups = get(ctx, get(ctx, catalog(ctx, doc), PDF_NAME(OCProperties)), PDF_NAME(OCGs));
  if (!is_array(ctx, groups)) return;
  for (int i = 0, n = length(ctx, groups); i < n; ++i)
    add(out, text(ctx, get(ctx, at(ctx, groups, i), PDF_NAME(Name))));
}

// Scripts, destinations, threads, the base address, XFA and layer configurations.
void add_catalog_entries(fz_context* ctx, pdf_document* doc, std::vector<std::string>& out) {
  pdf_obj* root = catalog(ctx, doc);
  add_all(out, stored_texts(ctx, get(ctx, root, "PieceInfo")));
  pdf_obj* names = get(ctx, root, PDF_NAME(Names));
  for_each_tree_entry(ctx, get(ctx, names, PDF_NAME(JavaScript)), PDF_NAME(Names),
                      [&](pdf_obj* key, pdf_obj* action) {
                        add(out, text(ctx, key));
                        add_all(out, action_texts(ctx, action));
                      });
  add_all(out, open_action_texts(ctx, get(ctx, root, "OpenAction")));
  add_all(out, additional_action_texts(ctx, get(ctx, root, PDF_NAME(AA))));
  // Named destinations have two homes: this name tree, and the older /Dests dictionary of the
  // catalog read next, where the names are the dictionary's keys.
  for_each_tree_entry(ctx, get(ctx, names, PDF_NAME(Dests)), PDF_NAME(Names),
                      [&](pdf_obj* key, pdf_obj* dest) {
                        add(out, text(ctx, key));
                        add_all(out, object_texts(ctx, dest));
                      });
  pdf_obj* dests = get(ctx, root, PDF_NAME(Dests));
  for (int i = 0, n = is_dict(ctx, dests) ? dict_length(ctx, dests) : 0; i < n; ++i) {
    add(out, text(ctx, key_at(ctx, dests, i)));
    add_all(out, object_texts(ctx, value_at(ctx, dests, i)));
  }
  // A thread's texts are in its information dictionary /I; its beads hold only positions on pages.
  pdf_obj* threads = get(ctx, root, "Threads");
  for (int i = 0, n = is_array(ctx, threads) ? length(ctx, threads) : 0; i < n; ++i)
    add_all(out, object_texts(ctx, get(ctx, at(ctx, threads, i), PDF_NAME(I))));
  for_each_structure_element(
      ctx, doc, [&](pdf_obj* element) { add_all(out, structure_element_texts(ctx, element)); });
  add_all(out, object_texts(ctx, get(ctx, root, PDF_NAME(URI))));
  // XFA is either one stream or an array that alternates names and streams, so stored_texts is
  // needed to decode the data.
  add_all(out, stored_texts(ctx, get(ctx, get(ctx, root, PDF_NAME(AcroForm)), PDF_NAME(XFA))));
  for_each_layer_configuration(ctx, doc, [&](pdf_obj* config) {
    add(out, text(ctx, get(ctx, config, PDF_NAME(Name))));
    // /Order nests arrays that may carry label strings. The groups in it are references, which
    // object_texts does not enter; their names come from add_layer_names.
    add_all(out, object_texts(ctx, get(ctx, config, PDF_NAME(Order))));
  });
}

}  // namespace

std::vector<std::string> stored_texts(fz_context* ctx, pdf_obj* obj) {
  std::vector<std::string> out;
  Visited seen;
  collect_stored(ctx, obj, out, seen, 0);
  return out;
}

std::vector<std::string> action_texts(fz_context* ctx, pdf_obj* action) {
  std::vector<std::string> out;
  Visited seen;
  collect_actions(ctx, action, out, seen, 0);
  return out;
}

// Each key of the dictionary is a trigger event with its own action. Every action is collected
// with a fresh Visited, so one shared by two triggers is read for both.
std::vector<std::string> additional_action_texts(fz_context* ctx, pdf_obj* aa) {
  std::vector<std::string> out;
  for (int i = 0, n = is_dict(ctx, aa) ? dict_length(ctx, aa) : 0; i < n; ++i)
    add_all(out, action_texts(ctx, value_at(ctx, aa, i)));
  return out;
}

std::vector<std::string> open_action_texts(fz_context* ctx, pdf_obj* open_action) {
  // An array is a destination: its page is not its text.
  return is_dict(ctx, open_action) ? action_texts(ctx, open_action)
                                   : object_texts(ctx, open_action);
}

// /Dest may be a name, a string or an array, and object_texts takes all three. Kids are left out,
// so the result belongs to this item alone.
std::vector<std::string> outline_item_texts(fz_context* ctx, pdf_obj* item) {
  std::vector<std::string> out;
  add(out, text(ctx, get(ctx, item, PDF_NAME(Title))));
  add_all(out, object_texts(ctx, get(ctx, item, PDF_NAME(Dest))));
  add_all(out, action_texts(ctx, get(ctx, item, PDF_NAME(A))));
  return out;
}

std::vector<std::string> structure_element_texts(fz_context* ctx, pdf_obj* element) {
  std::vector<std::string> out;
  for (const char* key : kStructureTextKeys) add(out, text(ctx, get(ctx, element, key)));
  return out;
}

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
  pdf_obj* contents = get(ctx, file_entry, PDF_NAME(EF));
  // /EF may hold the file under several keys, such as /F and /UF, and the stream under each key is
  // read.
  for (int i = 0, n = is_dict(ctx, contents) ? dict_length(ctx, contents) : 0; i < n; ++i)
    if (pdf_obj* file = value_at(ctx, contents, i); is_stream(ctx, file)) {
      const std::string bytes = stream_or_string_bytes(ctx, file);
      // UTF-16 without a byte-order mark passes readable_utf8 with its NULs in place: QX in
      // little-endian order is 51 00 58 00, which is valid UTF-8 but does not contain the term QX.
      // The second reading below covers such files.
      add(out, bytes);
      out.push_back(binary_text_lines(bytes));  // a file of any kind: its UTF-16 text too
    }
  return out;
}

// /V may be a string, a name or an array of choices, and /Opt may nest pairs of export value and
// shown text, so each key goes through object_texts. Parents and kids are not read here.
std::vector<std::string> field_texts(fz_context* ctx, pdf_obj* field) {
  std::vector<std::string> out;
  for (const char* key : {"V", "DV", "Opt", "TU", "TM"})
    add_all(out, object_texts(ctx, get(ctx, field, key)));
  add_all(out, additional_action_texts(ctx, get(ctx, field, PDF_NAME(AA))));
  return out;
}

std::vector<std::string> annotation_texts(fz_context* ctx, pdf_document* doc, pdf_obj* annot) {
  std::vector<std::string> out;
  if (!is_dict(ctx, annot)) return out;
  for (const char* key : {"Contents", "T", "Subj", "NM"}) add(out, text(ctx, get(ctx, annot, key)));
  for (const char* key : {"Dest", "MK"}) add_all(out, object_texts(ctx, get(ctx, annot, key)));
  add_all(out, action_texts(ctx, get(ctx, annot, PDF_NAME(A))));
  add_all(out, additional_action_texts(ctx, get(ctx, annot, PDF_NAME(AA))));
  // Rich text may be a string or a stream. It is decoded first, because markup_text works on UTF-8
  // and would not recognise tags in UTF-16.
  if (pdf_obj* rich = get(ctx, annot, PDF_NAME(RC)))
    out.push_back(markup_text(stored_text(ctx, rich)));
  add_appearances(ctx, doc, annot, out);
  add_all(out, file_entry_texts(ctx, get(ctx, annot, PDF_NAME(FS))));
  add_file_entries(ctx, get(ctx, annot, "AF"), out);
  // A widget shows the value of its field, which it may inherit from the field's parents.
  Visited seen;
  // The walk starts at the annotation itself, since a widget and its field may be merged in one
  // dictionary. A /Parent chain that loops ends at the first object seen twice.
  for (pdf_obj* field = annot; is_dict(ctx, field) && seen.first_visit(ctx, field);
       field = get(ctx, field, PDF_NAME(Parent)))
    add_all(out, field_texts(ctx, field));
  return out;
}

std::string xmp_text(fz_context* ctx, pdf_obj* metadata) {
  return markup_text(stored_text(ctx, metadata));
}

std::vector<std::string> carrier_texts(fz_context* ctx, pdf_document* doc) {
  std::vector<std::string> out;
  add_info(ctx, doc, out);
  if (pdf_obj* metadata = get(ctx, catalog(ctx, doc), PDF_NAME(Metadata)))
    out.push_back(xmp_text(ctx, metadata));
  add_outline(ctx, read_outline(ctx, doc), out);
  add_page_carriers(ctx, doc, out);
  // The annotations have already given the fields that widgets lead to; this pass adds fields that
  // have no widget on a page.
  for_each_field(ctx, doc, [&](pdf_obj* field) { add_all(out, field_texts(ctx, field)); });
  add_embedded_files(ctx, doc, out);
  add_page_labels(ctx, doc, out);
  add_layer_names(ctx, doc, out);
  add_catalog_entries(ctx, doc, out);
  add_all(out, content_carrier_texts(ctx, doc));
  return out;
}

// leaked is indexed like match. Flags are only passed on to be set, so results from earlier checks
// can be kept in the same vector.
void find_carrier_leaks(fz_context* ctx, pdf_document* doc, const std::vector<MatchTerm>& match,
                        std::vector<bool>& leaked) {
  if (match.empty()) return;  // nothing to find: an odd carrier must not fail the file
  const CarrierTerms terms(match);
  // The full list is built before the first match, so if a carrier throws PdfError, leaked is
  // still as the caller passed it.
  for (const std::string& text : carrier_texts(ctx, doc)) terms.find_in(text, leaked);
}

}  // namespace redact

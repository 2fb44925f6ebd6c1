#include "form_fields.h"

#include <vector>

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;

pdf_obj* acroform(fz_context* ctx, pdf_document* doc) {
  return get(ctx, catalog(ctx, doc), PDF_NAME(AcroForm));
}

void visit_fields(fz_context* ctx, pdf_obj* fields, const std::function<void(pdf_obj*)>& visit,
                  Visited& seen) {
  if (!is_array(ctx, fields)) return;
  for (int i = 0, n = length(ctx, fields); i < n; ++i) {
    pdf_obj* field = at(ctx, fields, i);
    if (!is_dict(ctx, field) || !seen.first_visit(ctx, field)) continue;
    visit(field);
    visit_fields(ctx, get(ctx, field, PDF_NAME(Kids)), visit, seen);
  }
}

// The array that lists the node: its parent's /Kids, or /AcroForm /Fields for a top field.
pdf_obj* listing_array(fz_context* ctx, pdf_document* doc, pdf_obj* node) {
  pdf_obj* parent = get(ctx, node, PDF_NAME(Parent));
  if (is_dict(ctx, parent)) return get(ctx, parent, PDF_NAME(Kids));
  return get(ctx, acroform(ctx, doc), PDF_NAME(Fields));
}

// Takes the node out of the tree and out of the calculation order.
void unlist(fz_context* ctx, pdf_document* doc, pdf_obj* node, std::set<int>& gone) {
  remove_element(ctx, listing_array(ctx, doc, node), node);
  remove_element(ctx, get(ctx, acroform(ctx, doc), "CO"), node);
  if (const int num = number(ctx, node)) gone.insert(num);
}

void collect_subtree(fz_context* ctx, pdf_obj* node, std::vector<pdf_obj*>& nodes, Visited& seen) {
  if (!is_dict(ctx, node) || !seen.first_visit(ctx, node)) return;
  nodes.push_back(node);
  pdf_obj* kids = get(ctx, node, PDF_NAME(Kids));
  if (!is_array(ctx, kids)) return;
  for (int i = 0, n = length(ctx, kids); i < n; ++i)
    collect_subtree(ctx, at(ctx, kids, i), nodes, seen);
}

bool is_widget(fz_context* ctx, pdf_obj* node) {
  return mupdf::guarded(ctx, [&] {
           return pdf_name_eq(ctx, pdf_dict_get(ctx, node, PDF_NAME(Subtype)), PDF_NAME(Widget));
         }) != 0;
}

void remove_from_pages(fz_context* ctx, pdf_document* doc, const std::vector<pdf_obj*>& widgets) {
  if (widgets.empty()) return;
  const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  for (int p = 0; p < pages; ++p) {
    pdf_obj* page = mupdf::guarded(ctx, [&] { return pdf_lookup_page_obj(ctx, doc, p); });
    pdf_obj* annots = get(ctx, page, PDF_NAME(Annots));
    if (!is_array(ctx, annots)) continue;
    for (pdf_obj* widget : widgets) remove_element(ctx, annots, widget);
  }
}

}  // namespace

void for_each_field(fz_context* ctx, pdf_document* doc,
                    const std::function<void(pdf_obj*)>& visit) {
  Visited seen;
  visit_fields(ctx, get(ctx, acroform(ctx, doc), PDF_NAME(Fields)), visit, seen);
}

void detach_widget(fz_context* ctx, pdf_document* doc, pdf_obj* widget, std::set<int>& gone) {
  Visited seen;
  pdf_obj* node = widget;
  while (is_dict(ctx, node) && seen.first_visit(ctx, node)) {
    pdf_obj* parent = get(ctx, node, PDF_NAME(Parent));
    unlist(ctx, doc, node, gone);
    if (!is_dict(ctx, parent)) break;
    pdf_obj* kids = get(ctx, parent, PDF_NAME(Kids));
    if (is_array(ctx, kids) && length(ctx, kids) > 0) break;
    node = parent;  // a field without widgets or kids is gone with its last one
  }
}

void remove_field(fz_context* ctx, pdf_document* doc, pdf_obj* field, std::set<int>& gone) {
  std::vector<pdf_obj*> nodes;
  Visited seen;
  collect_subtree(ctx, field, nodes, seen);
  std::vector<pdf_obj*> widgets;
  for (pdf_obj* node : nodes) {
    if (is_widget(ctx, node)) widgets.push_back(node);
    if (const int num = number(ctx, node)) gone.insert(num);
  }
  remove_from_pages(ctx, doc, widgets);
  detach_widget(ctx, doc, field, gone);
}

}  // namespace redact

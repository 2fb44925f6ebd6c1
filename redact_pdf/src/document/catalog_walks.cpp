/*
 * Hands dictionaries of the document catalog to a callback: structure elements by recursion
 * through /K, parent before children, and layer configurations from /D first, then /Configs. Each
 * walk keeps its own Visited set, so an object reached again, as in a loop, is not handed over
 * twice. Absent or wrongly typed entries are passed over.
 */
#include "catalog_walks.h"

#include "pdf_objects.h"

namespace redact {

namespace {

using namespace pdfobj;

// Array nesting counts as well as elements: an element inside an array /K lies two levels below
// its parent. The limit bounds the recursion on long chains, which the Visited set alone would
// not.
constexpr int kMaxDepth = 256;

// /K is an element, a marked-content reference, an object reference, a number, or an array of
// these; only dictionaries without /Type /MCR or /OBJR are elements.
void visit_kids(fz_context* ctx, pdf_obj* kids, const std::function<void(pdf_obj*)>& visit,
                Visited& seen, int depth) {
  if (depth > kMaxDepth) return;
  if (is_array(ctx, kids)) {
    for (int i = 0, n = length(ctx, kids); i < n; ++i)
      visit_kids(ctx, at(ctx, kids, i), visit, seen, depth + 1);
    return;
  }
  if (!is_dict(ctx, kids) || !seen.first_visit(ctx, kids)) return;
  const std::string type = text(ctx, get(ctx, kids, PDF_NAME(Type)));
  if (type == "MCR" || type == "OBJR") return;
  visit(kids);
  visit_kids(ctx, get(ctx, kids, PDF_NAME(K)), visit, seen, depth + 1);
}

}  // namespace

void for_each_structure_element(fz_context* ctx, pdf_document* doc,
                                const std::function<void(pdf_obj* element)>& visit) {
  pdf_obj* root = get(ctx, catalog(ctx, doc), "StructTreeRoot");
  if (!is_dict(ctx, root)) return;
  Visited seen;
  // Marks the root as seen, so that a kid pointing back to it is not visited as an element.
  seen.first_visit(ctx, root);
  visit_kids(ctx, get(ctx, root, PDF_NAME(K)), visit, seen, 0);
}

void for_each_layer_configuration(fz_context* ctx, pdf_document* doc,
                                  const std::function<void(pdf_obj* config)>& visit) {
  pdf_obj* properties = get(ctx, catalog(ctx, doc), PDF_NAME(OCProperties));
  Visited seen;
  if (pdf_obj* config = get(ctx, properties, PDF_NAME(D));
      is_dict(ctx, config) && seen.first_visit(ctx, config))
    visit(config);
  pdf_obj* configs = get(ctx, properties, PDF_NAME(Configs));
  for (int i = 0, n = is_array(ctx, configs) ? length(ctx, configs) : 0; i < n; ++i)
    if (pdf_obj* config = at(ctx, configs, i);
        is_dict(ctx, config) && seen.first_visit(ctx, config))
      visit(config);
}

}  // namespace redact

#include "pdf_tree.h"

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;

void visit_node(fz_context* ctx, pdf_obj* node, pdf_obj* leaf_key, const TreeEntryVisit& visit,
                Visited& seen) {
  if (!is_dict(ctx, node) || !seen.first_visit(ctx, node)) return;
  if (pdf_obj* entries = get(ctx, node, leaf_key); is_array(ctx, entries)) {
    for (int i = 0, n = length(ctx, entries); i + 1 < n; i += 2)
      visit(at(ctx, entries, i), at(ctx, entries, i + 1));
  }
  if (pdf_obj* kids = get(ctx, node, PDF_NAME(Kids)); is_array(ctx, kids)) {
    for (int i = 0, n = length(ctx, kids); i < n; ++i)
      visit_node(ctx, at(ctx, kids, i), leaf_key, visit, seen);
  }
}

void set_limits(fz_context* ctx, pdf_obj* node, pdf_obj* first, pdf_obj* last) {
  mupdf::guarded(ctx, [&] {
    pdf_obj* limits = pdf_dict_put_array(ctx, node, PDF_NAME(Limits), 2);
    pdf_array_push(ctx, limits, first);
    pdf_array_push(ctx, limits, last);
  });
}

struct Pruned {
  int removed = 0;
  bool empty = false;
  pdf_obj* first = nullptr;  // smallest and greatest key left below the node
  pdf_obj* last = nullptr;
};

Pruned prune_node(fz_context* ctx, pdf_obj* node, pdf_obj* leaf_key, const TreeEntryTest& remove,
                  Visited& seen, bool is_root) {
  Pruned result;
  if (!is_dict(ctx, node)) return result;
  if (!seen.first_visit(ctx, node)) {  // listed twice: already pruned, its limits are true
    pdf_obj* limits = get(ctx, node, PDF_NAME(Limits));
    result.first = at(ctx, limits, 0);
    result.last = at(ctx, limits, 1);
    return result;
  }
  pdf_obj* entries = get(ctx, node, leaf_key);
  pdf_obj* kids = get(ctx, node, PDF_NAME(Kids));
  if (is_array(ctx, entries)) {
    for (int i = length(ctx, entries) - 2; i >= 0; i -= 2) {
      if (!remove(at(ctx, entries, i), at(ctx, entries, i + 1))) continue;
      remove_at(ctx, entries, i + 1);
      remove_at(ctx, entries, i);
      ++result.removed;
    }
    const int n = length(ctx, entries);
    result.empty = n < 2;
    if (!result.empty) {
      result.first = at(ctx, entries, 0);
      result.last = at(ctx, entries, (n / 2 - 1) * 2);
    }
  } else if (is_array(ctx, kids)) {
    for (int i = length(ctx, kids) - 1; i >= 0; --i) {
      const Pruned kid = prune_node(ctx, at(ctx, kids, i), leaf_key, remove, seen, false);
      result.removed += kid.removed;
      if (kid.empty) {
        remove_at(ctx, kids, i);
        continue;
      }
      if (!result.last) result.last = kid.last;
      result.first = kid.first;
    }
    result.empty = length(ctx, kids) == 0;
  }
  // Limits may name a removed key; they are written again from what is left.
  if (result.removed && !is_root && !result.empty) {
    if (result.first && result.last)
      set_limits(ctx, node, result.first, result.last);
    else
      remove_key(ctx, node, PDF_NAME(Limits));
  }
  return result;
}

}  // namespace

void for_each_tree_entry(fz_context* ctx, pdf_obj* root, pdf_obj* leaf_key,
                         const TreeEntryVisit& visit) {
  Visited seen;
  visit_node(ctx, root, leaf_key, visit, seen);
}

int prune_tree(fz_context* ctx, pdf_obj* root, pdf_obj* leaf_key, const TreeEntryTest& remove) {
  Visited seen;
  return prune_node(ctx, root, leaf_key, remove, seen, true).removed;
}

}  // namespace redact

#include "outline_tree.h"

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;

pdf_obj* outline_root(fz_context* ctx, pdf_document* doc) {
  return get(ctx, catalog(ctx, doc), PDF_NAME(Outlines));
}

std::vector<OutlineItem> read_chain(fz_context* ctx, pdf_obj* first, Visited& seen) {
  std::vector<OutlineItem> items;
  for (pdf_obj* item = first; is_dict(ctx, item) && seen.first_visit(ctx, item);
       item = get(ctx, item, PDF_NAME(Next))) {
    items.push_back({item, {}});
    items.back().kids = read_chain(ctx, get(ctx, item, PDF_NAME(First)), seen);
  }
  return items;
}

bool any_selected(const std::vector<OutlineItem>& items,
                  const std::function<bool(pdf_obj*)>& remove) {
  for (const auto& item : items)
    if (remove(item.obj) || any_selected(item.kids, remove)) return true;
  return false;
}

bool is_open(fz_context* ctx, pdf_obj* item) {
  return mupdf::guarded(ctx, [&] { return pdf_dict_get_int(ctx, item, PDF_NAME(Count)); }) > 0;
}

// The kept items of a level; a removed item's kept kids stand in its place.
std::vector<OutlineItem> kept(std::vector<OutlineItem> items,
                              const std::function<bool(pdf_obj*)>& remove, std::set<int>& gone,
                              fz_context* ctx) {
  std::vector<OutlineItem> out;
  for (auto& item : items) {
    item.kids = kept(std::move(item.kids), remove, gone, ctx);
    if (!remove(item.obj)) {
      out.push_back(std::move(item));
      continue;
    }
    if (const int num = number(ctx, item.obj)) gone.insert(num);
    for (auto& kid : item.kids) out.push_back(std::move(kid));
  }
  return out;
}

// Links the level under its parent and returns how many items it shows when the parent is open.
int relink(fz_context* ctx, pdf_obj* parent, const std::vector<OutlineItem>& items,
           bool parent_is_root) {
  int shown = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    pdf_obj* item = items[i].obj;
    const bool open = is_open(ctx, item);
    const int below = relink(ctx, item, items[i].kids, false);
    mupdf::guarded(ctx, [&] {
      pdf_dict_put(ctx, item, PDF_NAME(Parent), parent);
      if (i > 0)
        pdf_dict_put(ctx, item, PDF_NAME(Prev), items[i - 1].obj);
      else
        pdf_dict_del(ctx, item, PDF_NAME(Prev));
      if (i + 1 < items.size())
        pdf_dict_put(ctx, item, PDF_NAME(Next), items[i + 1].obj);
      else
        pdf_dict_del(ctx, item, PDF_NAME(Next));
    });
    shown += 1 + (open ? below : 0);
  }
  mupdf::guarded(ctx, [&] {
    if (items.empty()) {
      pdf_dict_del(ctx, parent, PDF_NAME(First));
      pdf_dict_del(ctx, parent, PDF_NAME(Last));
      if (parent_is_root)
        pdf_dict_put_int(ctx, parent, PDF_NAME(Count), 0);
      else
        pdf_dict_del(ctx, parent, PDF_NAME(Count));
      return;
    }
    pdf_dict_put(ctx, parent, PDF_NAME(First), items.front().obj);
    pdf_dict_put(ctx, parent, PDF_NAME(Last), items.back().obj);
    // An open item counts its shown descendants, a closed one the same number negated.
    const bool open = parent_is_root || pdf_dict_get_int(ctx, parent, PDF_NAME(Count)) > 0;
    pdf_dict_put_int(ctx, parent, PDF_NAME(Count), open ? shown : -shown);
  });
  return shown;
}

}  // namespace

std::vector<OutlineItem> read_outline(fz_context* ctx, pdf_document* doc) {
  pdf_obj* root = outline_root(ctx, doc);
  if (!is_dict(ctx, root)) return {};
  Visited seen;
  seen.first_visit(ctx, root);
  return read_chain(ctx, get(ctx, root, PDF_NAME(First)), seen);
}

void remove_outline_items(fz_context* ctx, pdf_document* doc,
                          const std::function<bool(pdf_obj*)>& remove, std::set<int>& gone) {
  std::vector<OutlineItem> items = read_outline(ctx, doc);
  if (!any_selected(items, remove)) return;
  items = kept(std::move(items), remove, gone, ctx);
  relink(ctx, outline_root(ctx, doc), items, true);
}

}  // namespace redact

#include "page_tree.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "page_copy.h"
#include "page_entries.h"
#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

using mupdf::guarded;

std::array<pdf_obj*, 4> inheritable_keys() {
  return {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};
}

// The nearest value of each inheritable key above a page, borrowed from the nodes.
using Inherited = std::array<pdf_obj*, 4>;

struct PageFound {
  pdf_obj* page;  // as listed in its parent's /Kids, borrowed
  Inherited inherited;
};

enum class Kind { Node, Page, Other };

// By /Type when it names one of the two, else a dictionary with /Kids is a node and any other
// dictionary a page. Whatever else a /Kids array lists (a font, the catalog, a number, a
// stream such as a page's content) is no page.
Kind kind_of(fz_context* ctx, pdf_obj* obj) {
  return guarded(ctx, [&] {
    if (!pdf_is_dict(ctx, obj) || pdf_is_stream(ctx, obj)) return Kind::Other;
    pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
    if (pdf_name_eq(ctx, type, PDF_NAME(Pages))) return Kind::Node;
    if (pdf_name_eq(ctx, type, PDF_NAME(Page))) return Kind::Page;
    if (pdf_is_name(ctx, type)) return Kind::Other;
    return pdf_is_array(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Kids))) ? Kind::Node : Kind::Page;
  });
}

Inherited inherit(fz_context* ctx, pdf_obj* node, Inherited above) {
  const auto keys = inheritable_keys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (pdf_obj* value = pdfobj::get(ctx, node, keys[i])) above[i] = value;
  return above;
}

// Depth first, in /Kids order, with a stack of its own: a chain of nodes may be as long as the
// file has objects.
std::vector<PageFound> find_pages(fz_context* ctx, pdf_obj* root) {
  struct Frame {
    pdf_obj* kids;
    int count;
    int next;
    Inherited inherited;
  };
  std::vector<PageFound> pages;
  std::vector<Frame> stack;
  pdfobj::Visited nodes;
  const auto meet = [&](pdf_obj* obj, const Inherited& above) {
    switch (kind_of(ctx, obj)) {
      case Kind::Page:
        pages.push_back({obj, above});
        break;
      case Kind::Node:
        if (nodes.first_visit(ctx, obj)) {
          pdf_obj* kids = pdfobj::get(ctx, obj, PDF_NAME(Kids));
          stack.push_back({kids, pdfobj::length(ctx, kids), 0, inherit(ctx, obj, above)});
        }
        break;
      case Kind::Other:
        break;
    }
  };
  meet(root, Inherited{});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.count) {
      stack.pop_back();
      continue;
    }
    pdf_obj* kid = pdfobj::at(ctx, top.kids, top.next++);
    const Inherited above = top.inherited;  // meet() may grow the stack
    meet(kid, above);
  }
  return pages;
}

// The page as an object of the document listed nowhere else in the new tree: the page
// itself the first time, else (and for a page written inside its parent) a copy.
mupdf::Obj own_page(fz_context* ctx, pdf_document* doc, pdf_obj* listed, std::set<int>& taken) {
  const int num = pdfobj::number(ctx, listed);
  if (num != 0 && taken.insert(num).second)
    return mupdf::Obj(ctx, guarded(ctx, [&] { return pdf_keep_obj(ctx, listed); }));
  mupdf::Obj copy = copy_page(ctx, doc, listed);
  taken.insert(pdfobj::number(ctx, copy.get()));
  return copy;
}

// Direct values are copied, so that no two pages share one the redaction may change.
void push_down(fz_context* ctx, pdf_obj* page, const Inherited& inherited) {
  const auto keys = inheritable_keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!inherited[i] || pdfobj::get(ctx, page, keys[i])) continue;
    guarded(ctx,
            [&] { pdf_dict_put_drop(ctx, page, keys[i], pdf_deep_copy_obj(ctx, inherited[i])); });
  }
}

// MuPDF finds a page by walking the kids of each node in turn: one node of all the pages made
// loading every page of a 10,000-page file cost time in the square of the pages.
constexpr size_t kKidsPerNode = 32;

// A /Pages node over the kids (pages or nodes), which name it as their /Parent.
mupdf::Obj pages_node(fz_context* ctx, pdf_document* doc, const std::vector<mupdf::Obj>& kids,
                      int count) {
  mupdf::Obj node(ctx, guarded(ctx, [&] { return pdf_add_new_dict(ctx, doc, 3); }));
  mupdf::Obj array(
      ctx, guarded(ctx, [&] { return pdf_new_array(ctx, doc, static_cast<int>(kids.size())); }));
  for (const mupdf::Obj& kid : kids) {
    guarded(ctx, [&] {
      pdf_dict_put(ctx, kid.get(), PDF_NAME(Parent), node.get());
      pdf_array_push(ctx, array.get(), kid.get());
    });
  }
  guarded(ctx, [&] {
    pdf_dict_put(ctx, node.get(), PDF_NAME(Type), PDF_NAME(Pages));
    pdf_dict_put(ctx, node.get(), PDF_NAME(Kids), array.get());
    pdf_dict_put_int(ctx, node.get(), PDF_NAME(Count), count);
  });
  return node;
}

// The pages in order under nodes of at most kKidsPerNode kids each, up to one root.
mupdf::Obj balanced_tree(fz_context* ctx, pdf_document* doc, std::vector<mupdf::Obj> level) {
  std::vector<int> counts(level.size(), 1);
  while (level.size() > kKidsPerNode) {
    std::vector<mupdf::Obj> above;
    std::vector<int> above_counts;
    for (size_t first = 0; first < level.size(); first += kKidsPerNode) {
      const size_t last = std::min(level.size(), first + kKidsPerNode);
      std::vector<mupdf::Obj> kids;
      int count = 0;
      for (size_t i = first; i < last; ++i) {
        kids.push_back(std::move(level[i]));
        count += counts[i];
      }
      above.push_back(pages_node(ctx, doc, kids, count));
      above_counts.push_back(count);
    }
    level = std::move(above);
    counts = std::move(above_counts);
  }
  int total = 0;
  for (int c : counts) total += c;
  return pages_node(ctx, doc, level, total);
}

}  // namespace

void rebuild_page_tree(fz_context* ctx, pdf_document* doc) {
  pdf_obj* catalog = pdfobj::catalog(ctx, doc);
  if (!pdfobj::is_dict(ctx, catalog)) return;
  const std::vector<PageFound> found = find_pages(ctx, pdfobj::get(ctx, catalog, PDF_NAME(Pages)));

  // Copies are made before any page changes, so a copy is of the page as the source has it.
  std::vector<mupdf::Obj> pages;
  std::set<int> taken;
  for (const PageFound& f : found) pages.push_back(own_page(ctx, doc, f.page, taken));
  for (size_t i = 0; i < pages.size(); ++i) push_down(ctx, pages[i].get(), found[i].inherited);
  for (const mupdf::Obj& page : pages) {
    repair_page_entries(ctx, page.get());
    guarded(ctx, [&] { pdf_dict_put(ctx, page.get(), PDF_NAME(Type), PDF_NAME(Page)); });
  }
  mupdf::Obj root = balanced_tree(ctx, doc, std::move(pages));
  guarded(ctx, [&] { pdf_dict_put(ctx, catalog, PDF_NAME(Pages), root.get()); });
}

}  // namespace redact

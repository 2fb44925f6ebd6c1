/*
 * Lists the content streams of a document together with the resources they draw with, using a
 * growing list instead of recursion. The walk starts from the pages and their annotation
 * appearances, then scans the resources of each holder in turn, which may append more holders to
 * the same list. A pair of owner and resources is listed once, and this is what ends the walk when
 * forms refer to each other.
 */
#include "content_holders.h"

#include <set>
#include <utility>

#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

class ContentWalk {
 public:
  ContentWalk(fz_context* ctx, pdf_document* doc) : ctx_(ctx), doc_(doc) {}

  DocumentContents run() {
    const int pages = guarded(ctx_, [&] { return pdf_count_pages(ctx_, doc_); });
    for (int p = 0; p < pages; ++p) {
      pdf_obj* page = guarded(ctx_, [&] { return pdf_lookup_page_obj(ctx_, doc_, p); });
      // Resources may come from a parent node of the page tree; /Contents and /Annots are read
      // from the page itself.
      pdf_obj* resources =
          guarded(ctx_, [&] { return pdf_dict_get_inheritable(ctx_, page, PDF_NAME(Resources)); });
      add(ContentHolder{page, get(ctx_, page, PDF_NAME(Contents)), resources, true});
      appearances(get(ctx_, page, PDF_NAME(Annots)));
    }
    // Holders found in resources are added while the list is walked.
    for (size_t i = 0; i < result_.holders.size(); ++i) drawn_from(result_.holders[i].resources);
    return std::move(result_);
  }

 private:
  // Both objects are resolved so that two references to one object compare equal. A form without
  // resources, drawn from pages with resources R1 and R2, gives two holders; with its own
  // resources it gives one.
  void add(ContentHolder holder) {
    pdf_obj* owner = guarded(ctx_, [&] { return pdf_resolve_indirect(ctx_, holder.owner); });
    pdf_obj* resources =
        guarded(ctx_, [&] { return pdf_resolve_indirect(ctx_, holder.resources); });
    if (seen_.insert({owner, resources}).second) result_.holders.push_back(holder);
  }

  // A stream drawn with its own resources, or with its caller's when it has none.
  void add_stream(pdf_obj* stream, pdf_obj* own_resources_of, pdf_obj* caller_resources) {
    if (!is_stream(ctx_, stream)) return;
    pdf_obj* own = get(ctx_, own_resources_of, PDF_NAME(Resources));
    add(ContentHolder{stream, stream, is_dict(ctx_, own) ? own : caller_resources, false});
  }

  // An appearance has no caller here, so one without resources is listed with null, and drawn_from
  // then finds nothing in it.
  void appearances(pdf_obj* annots) {
    for (int i = 0, n = is_array(ctx_, annots) ? length(ctx_, annots) : 0; i < n; ++i) {
      pdf_obj* ap = get(ctx_, at(ctx_, annots, i), PDF_NAME(AP));
      for (pdf_obj* kind : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
        pdf_obj* entry = get(ctx_, ap, kind);
        if (is_stream(ctx_, entry)) {
          add_stream(entry, entry, nullptr);
        } else if (is_dict(ctx_, entry)) {
          for (int s = 0, m = dict_length(ctx_, entry); s < m; ++s)
            add_stream(value_at(ctx_, entry, s), value_at(ctx_, entry, s), nullptr);
        }
      }
    }
  }

  // Takes the pointer by value: add may reallocate the holder list during this call, so a
  // reference into that list would dangle.
  void drawn_from(pdf_obj* resources) {
    if (!is_dict(ctx_, resources)) return;
    for_each_value(get(ctx_, resources, PDF_NAME(XObject)), [&](pdf_obj* xobject) {
      if (is_stream(ctx_, xobject) && xobjects_.first_visit(ctx_, xobject))
        result_.xobjects.push_back(xobject);
      if (text(ctx_, get(ctx_, xobject, PDF_NAME(Subtype))) == "Form")
        add_stream(xobject, xobject, resources);
    });
    // Shading patterns are plain dictionaries, not streams, and add_stream drops them.
    for_each_value(get(ctx_, resources, PDF_NAME(Pattern)),
                   [&](pdf_obj* pattern) { add_stream(pattern, pattern, resources); });
    for_each_value(get(ctx_, resources, PDF_NAME(ExtGState)), [&](pdf_obj* state) {
      pdf_obj* group = get(ctx_, get(ctx_, state, PDF_NAME(SMask)), PDF_NAME(G));
      add_stream(group, group, resources);
    });
    // Type 3 glyph streams draw with the resources of their font, so the font is passed as the
    // object to look them up in.
    for_each_value(get(ctx_, resources, PDF_NAME(Font)), [&](pdf_obj* font) {
      if (text(ctx_, get(ctx_, font, PDF_NAME(Subtype))) != "Type3") return;
      for_each_value(get(ctx_, font, PDF_NAME(CharProcs)),
                     [&](pdf_obj* glyph) { add_stream(glyph, font, resources); });
    });
  }

  template <typename Visit>
  void for_each_value(pdf_obj* dict, const Visit& visit) {
    for (int i = 0, n = is_dict(ctx_, dict) ? dict_length(ctx_, dict) : 0; i < n; ++i)
      visit(value_at(ctx_, dict, i));
  }

  fz_context* ctx_;
  pdf_document* doc_;
  DocumentContents result_;
  std::set<std::pair<pdf_obj*, pdf_obj*>> seen_;
  Visited xobjects_;
};

}  // namespace

DocumentContents document_contents(fz_context* ctx, pdf_document* doc) {
  return ContentWalk(ctx, doc).run();
}

// Holders that share contents under different resources share one entry. A std::map keeps its
// elements in place, so a returned reference stays valid as further facts are added, for as long
// as this DocumentContents lives.
const ContentFacts& DocumentContents::facts(fz_context* ctx, const ContentHolder& holder) const {
  auto it = facts_.find(holder.contents);
  if (it == facts_.end()) it = facts_.emplace(holder.contents, read_content_facts(ctx, holder.contents)).first;
  return it->second;
}

}  // namespace redact

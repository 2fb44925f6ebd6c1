/*
 * Replaces a page's /Contents and /Resources with rewritten ones, either dropping what marks cover
 * or only reordering. Both entry points fill a CullSession with the settings for one page and pass
 * it to rewrite_page, which leaves the content itself to the culler. MuPDF errors raised on the
 * way leave through guarded.
 */
#include "content_prepass.h"

#include <algorithm>

#include "content_culler.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

// Runs the page's content through a culler into a new stream with private resources. The old
// stream and resources stay as they are: another page may share them.
void rewrite_page(fz_context* ctx, pdf_document* doc, pdf_page* page, CullSession* session) {
  pdf_obj* contents = pdf_page_contents(ctx, page);
  if (!contents) return;
  pdf_obj* old_resources = pdf_page_resources(ctx, page);
  pdf_obj* resources = nullptr;
  pdf_obj* stream = nullptr;
  // Assigned inside fz_try and read in fz_always: without fz_var a longjmp could lose their values
  // and leak the objects.
  fz_var(resources);
  fz_var(stream);
  fz_try(ctx) {
    pdf_obj* xobjects = nullptr;
    resources = new_private_resources(ctx, doc, old_resources, &xobjects);
    // Names in the content are looked up in the old resources, while form copies are registered in
    // the new ones, so the page must get both entries together.
    stream = cull_to_new_stream(ctx, session, contents, old_resources, xobjects);
    pdf_dict_put(ctx, page->obj, PDF_NAME(Contents), stream);
    pdf_dict_put(ctx, page->obj, PDF_NAME(Resources), resources);
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, stream);
    pdf_drop_obj(ctx, resources);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

void prepare_page_for_redaction(fz_context* ctx, pdf_document* doc, pdf_page* page,
                                const std::vector<fz_rect>& marks) {
  std::vector<fz_rect> normalised;
  normalised.reserve(marks.size());
  for (const fz_rect& m : marks)
    normalised.push_back(
        {std::min(m.x0, m.x1), std::min(m.y0, m.y1), std::max(m.x0, m.x1), std::max(m.y0, m.y1)});
  // The session only borrows the vector's data, so normalised has to outlive the call below.
  CullSession session{doc, normalised.data(), static_cast<int>(normalised.size()), 1, 0};
  mupdf::guarded(ctx, [&] { rewrite_page(ctx, doc, page, &session); });
}

void tidy_page_content(fz_context* ctx, pdf_document* doc, pdf_page* page) {
  CullSession session{doc, nullptr, 0, 0, 0};
  mupdf::guarded(ctx, [&] { rewrite_page(ctx, doc, page, &session); });
}

}  // namespace redact

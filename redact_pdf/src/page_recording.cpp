#include "page_recording.h"

#include "redact_pdf/mupdf/guard.h"

namespace redact {

PageRecording record_page(fz_context* ctx, pdf_page* page) {
  PageRecording r;
  r.geometry = page_geometry(ctx, page);
  // Contents only: annotations are not page content (and the redact marks must not show).
  r.list = mupdf::DisplayList(
      ctx, mupdf::guarded(ctx, [&] { return fz_new_display_list_from_page_contents(ctx, &page->super); }));
  return r;
}

}  // namespace redact

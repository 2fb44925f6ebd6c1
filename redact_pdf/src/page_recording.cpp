#include "page_recording.h"

#include "redact_pdf/mupdf/guard.h"

namespace redact {

void run_contents_all_layers(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm) {
  // No optional-content usage: content in hidden layers is run too, since a term there is
  // still in the file and must be found, masked and checked.
  mupdf::guarded(ctx, [&] {
    pdf_run_page_contents_with_usage(ctx, page, dev, ctm, nullptr, nullptr);
    fz_close_device(ctx, dev);
  });
}

PageRecording record_page(fz_context* ctx, pdf_page* page) {
  PageRecording r;
  r.geometry = page_geometry(ctx, page);
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return pdf_bound_page(ctx, page); });
  r.list = mupdf::DisplayList(ctx, mupdf::guarded(ctx, [&] { return fz_new_display_list(ctx, bounds); }));
  mupdf::Device dev(ctx, mupdf::guarded(ctx, [&] { return fz_new_list_device(ctx, r.list.get()); }));
  // Contents only: annotations are not page content (and the redaction marks must not show).
  run_contents_all_layers(ctx, page, dev.get(), fz_identity);
  return r;
}

}  // namespace redact

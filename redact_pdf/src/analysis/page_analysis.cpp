#include "page_analysis.h"

#include "page_drawings.h"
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

PageAnalysis analyse_page(fz_context* ctx, pdf_page* page, bool find_edge, bool read_text) {
  PageAnalysis a;
  a.geometry = page_geometry(ctx, page);
  if (!find_edge && !read_text) return a;
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return pdf_bound_page(ctx, page); });
  mupdf::Device text_device;
  if (read_text) {
    a.text = mupdf::StextPage(ctx, mupdf::guarded(ctx, [&] { return fz_new_stext_page(ctx, bounds); }));
    fz_stext_options options{};
    text_device = mupdf::Device(ctx, mupdf::guarded(ctx, [&] {
                                  return fz_new_stext_device(ctx, a.text.get(), &options);
                                }));
  }
  if (!find_edge) {
    run_contents_all_layers(ctx, page, text_device.get(), fz_identity);
    return a;
  }
  EdgeDetector detector(a.geometry);
  const SegmentSink sink = [&](fz_point p, fz_point q) { detector.consider(p, q); };
  // Contents only: annotations are not page content. The drawings are wanted in page space.
  mupdf::Device dev(ctx, new_segment_device(ctx, sink, a.geometry.visible_to_page,
                                            text_device.get()));
  run_contents_all_layers(ctx, page, dev.get(), fz_identity);
  if (text_device) mupdf::guarded(ctx, [&] { fz_close_device(ctx, text_device.get()); });
  if (!segment_device_failed(dev.get())) {
    try {
      a.edge = detector.result();
    } catch (...) {
      // No edge: the fallback strip applies.
    }
  }
  return a;
}

}  // namespace redact

#include "all_layers_shown.h"

#include "redact_pdf/mupdf/guard.h"

namespace redact {

AllLayersShown::AllLayersShown(fz_context* ctx, pdf_document* doc) : ctx_(ctx), doc_(doc) {
  if (!doc_) return;
  const int layers = mupdf::guarded(ctx_, [&] { return pdf_count_layers(ctx_, doc_); });
  for (int i = 0; i < layers; ++i)
    if (!mupdf::guarded(ctx_, [&] { return pdf_layer_is_enabled(ctx_, doc_, i); })) {
      switched_on_.push_back(i);
      mupdf::guarded(ctx_, [&] { pdf_enable_layer(ctx_, doc_, i, 1); });
    }
}

AllLayersShown::~AllLayersShown() {
  for (const int i : switched_on_) {
    fz_try(ctx_) pdf_enable_layer(ctx_, doc_, i, 0);
    fz_catch(ctx_) {}  // it only sets a flag
  }
}

}  // namespace redact

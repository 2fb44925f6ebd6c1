#pragma once
// Every optional content layer of a document switched on for as long as this lives, then back
// as it was: a layer that is off still holds what anyone turning it on reads.
#include <mupdf/pdf.h>

#include <vector>

namespace redact {

class AllLayersShown {
 public:
  // doc may be null (not a PDF). Throws PdfError.
  AllLayersShown(fz_context* ctx, pdf_document* doc);
  ~AllLayersShown();
  AllLayersShown(const AllLayersShown&) = delete;
  AllLayersShown& operator=(const AllLayersShown&) = delete;

  // Whether some layer was off: what it draws is not in the text layer's reading.
  bool any_was_off() const { return !switched_on_.empty(); }

 private:
  fz_context* ctx_;
  pdf_document* doc_;
  std::vector<int> switched_on_;
};

}  // namespace redact

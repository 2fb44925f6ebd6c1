#pragma once
// An image's samples as its stream holds them once its filters are undone: rows of w pixels of
// n components of bpc bits, each row starting on a byte. Blanking works on these, so that the
// image keeps its bit depth, palette and decode array.
#include <mupdf/fitz.h>

#include <cstddef>
#include <vector>

namespace redact {

struct SampleGrid {
  int w = 0, h = 0, n = 0, bpc = 0;
  size_t stride = 0;  // bytes per row
  std::vector<unsigned char> bytes;

  // Sets pixels [x0, x1) of the row to value[0..n) (each below 2^bpc).
  void fill(int row, int x0, int x1, const unsigned* value);
};

// Reads every sample of a compressed image (an image MuPDF holds as filtered data: not JPX, not
// a picture decoded whole). A stream that ends early is padded with zeros, as MuPDF draws it.
// Throws PdfError.
SampleGrid read_samples(fz_context* ctx, fz_image* image);

}  // namespace redact

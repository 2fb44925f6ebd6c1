#include "image_samples.h"

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// An image whose samples would take more than this is not blanked but removed whole: no
// drawing's scan comes near it, and a lying /Width and /Height must not exhaust memory.
constexpr size_t kMaxSampleBytes = size_t(1) << 30;

void set_bits(unsigned char* row, size_t bit, int bits, unsigned value) {
  for (int k = bits - 1; k >= 0; --k, ++bit) {
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (bit & 7));
    if ((value >> k) & 1u)
      row[bit >> 3] |= mask;
    else
      row[bit >> 3] &= static_cast<unsigned char>(~mask);
  }
}

}  // namespace

void SampleGrid::fill(int row, int x0, int x1, const unsigned* value) {
  unsigned char* line = bytes.data() + size_t(row) * stride;
  if (bpc == 8) {
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < n; ++c) line[size_t(x) * n + c] = static_cast<unsigned char>(value[c]);
    return;
  }
  if (bpc == 16) {
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < n; ++c) {
        unsigned char* at = line + (size_t(x) * n + c) * 2;
        at[0] = static_cast<unsigned char>(value[c] >> 8);
        at[1] = static_cast<unsigned char>(value[c]);
      }
    return;
  }
  for (int x = x0; x < x1; ++x)
    for (int c = 0; c < n; ++c) set_bits(line, (size_t(x) * n + c) * bpc, bpc, value[c]);
}

SampleGrid read_samples(fz_context* ctx, fz_image* image) {
  fz_compressed_buffer* compressed = fz_compressed_image_buffer(ctx, image);
  if (!compressed || !compressed->buffer) throw PdfError("the image holds no filtered data");
  SampleGrid grid;
  grid.w = image->w;
  grid.h = image->h;
  grid.n = image->n;
  grid.bpc = image->bpc;
  if (grid.w <= 0 || grid.h <= 0 || grid.n <= 0) throw PdfError("the image has no pixels");
  grid.stride = (size_t(grid.w) * grid.n * grid.bpc + 7) / 8;
  if (grid.stride > kMaxSampleBytes / size_t(grid.h)) throw PdfError("the image is too large");
  grid.bytes.assign(grid.stride * size_t(grid.h), 0);
  mupdf::Stream stream(ctx, mupdf::guarded(ctx, [&] {
                         return fz_open_image_decomp_stream_from_buffer(ctx, compressed, nullptr);
                       }));
  unsigned char* data = grid.bytes.data();
  const size_t size = grid.bytes.size();
  mupdf::guarded(ctx, [&] { fz_read(ctx, stream.get(), data, size); });
  return grid;
}

}  // namespace redact

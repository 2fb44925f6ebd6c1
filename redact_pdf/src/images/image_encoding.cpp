#include "image_encoding.h"

#include <span>
#include <vector>

#include "jpeg_encoder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "stream_deflate.h"

namespace redact {

namespace {

// High enough that a scan's lettering stays as legible as in its source.
constexpr int kJpegQuality = 90;
// Images are written once per copy and read often: a level well above the content streams'.
constexpr int kImageDeflateLevel = 6;

int source_coding(fz_context* ctx, fz_image* source) {
  const fz_compressed_buffer* compressed = fz_compressed_image_buffer(ctx, source);
  return compressed ? compressed->params.type : FZ_IMAGE_UNKNOWN;
}

// The coded samples and how to read them.
struct Coded {
  mupdf::Buffer data;
  fz_compression_params params{};
};

Coded as_jpeg(fz_context* ctx, fz_image* source, const SampleGrid& g) {
  const fz_buffer* original = fz_compressed_image_buffer(ctx, source)->buffer;
  JpegInput in{
      g.bytes.data(), g.stride, g.w, g.h, g.n, has_adobe_marker(original->data, original->len),
      kJpegQuality};
  const std::vector<unsigned char> bytes = encode_jpeg(in);
  Coded coded;
  coded.data =
      mupdf::Buffer(ctx, mupdf::guarded(ctx, [&] {
                      return fz_new_buffer_from_copied_data(ctx, bytes.data(), bytes.size());
                    }));
  coded.params.type = FZ_IMAGE_JPEG;
  coded.params.u.jpeg.color_transform = -1;  // as the markers of the new data say
  return coded;
}

Coded as_fax(fz_context* ctx, const SampleGrid& g) {
  Coded coded;
  const unsigned char* samples = g.bytes.data();
  coded.data = mupdf::Buffer(
      ctx, mupdf::guarded(ctx, [&] { return fz_compress_ccitt_fax_g4(ctx, samples, g.w, g.h); }));
  coded.params.type = FZ_IMAGE_FAX;
  coded.params.u.fax.columns = g.w;
  coded.params.u.fax.rows = g.h;
  coded.params.u.fax.k = -1;
  coded.params.u.fax.end_of_block = 1;
  return coded;
}

Coded as_flate(fz_context* ctx, const SampleGrid& g) {
  const std::vector<unsigned char> bytes = deflate_at_level(g.bytes, kImageDeflateLevel);
  Coded coded;
  coded.data =
      mupdf::Buffer(ctx, mupdf::guarded(ctx, [&] {
                      return fz_new_buffer_from_copied_data(ctx, bytes.data(), bytes.size());
                    }));
  coded.params.type = FZ_IMAGE_FLATE;
  coded.params.u.flate.columns = g.w;
  coded.params.u.flate.colors = g.n;
  coded.params.u.flate.bpc = g.bpc;
  return coded;
}

Coded coded_like_source(fz_context* ctx, fz_image* source, const SampleGrid& g) {
  const int kind = source_coding(ctx, source);
  if (kind == FZ_IMAGE_JPEG && g.bpc == 8) return as_jpeg(ctx, source, g);
  if ((kind == FZ_IMAGE_FAX || kind == FZ_IMAGE_JBIG2) && g.bpc == 1 && g.n == 1)
    return as_fax(ctx, g);
  return as_flate(ctx, g);
}

}  // namespace

fz_image* image_from_samples(fz_context* ctx, fz_image* source, const SampleGrid& samples,
                             fz_image* mask) {
  Coded coded = coded_like_source(ctx, source, samples);
  fz_buffer* data = coded.data.get();
  const fz_compression_params params = coded.params;
  fz_image* image = mupdf::guarded(ctx, [&] {
    fz_compressed_buffer* buffer = fz_malloc_struct(ctx, fz_compressed_buffer);
    buffer->params = params;
    buffer->buffer = fz_keep_buffer(ctx, data);
    // Takes the compressed buffer, and drops it when it fails.
    return fz_new_image_from_compressed_buffer(
        ctx, samples.w, samples.h, samples.bpc, source->colorspace, source->xres, source->yres,
        source->interpolate, source->imagemask, source->decode, nullptr, buffer, mask);
  });
  return image;
}

}  // namespace redact

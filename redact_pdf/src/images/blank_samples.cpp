#include "blank_samples.h"

#include <algorithm>

namespace redact {

namespace {

// Codings whose samples MuPDF reads back through a stream, and that are written again.
bool samples_readable(fz_context* ctx, fz_image* image) {
  const fz_compressed_buffer* compressed = fz_compressed_image_buffer(ctx, image);
  if (!compressed || !compressed->buffer) return false;
  switch (compressed->params.type) {
    case FZ_IMAGE_RAW:
    case FZ_IMAGE_FAX:
    case FZ_IMAGE_FLATE:
    case FZ_IMAGE_LZW:
    case FZ_IMAGE_RLD:
    case FZ_IMAGE_JBIG2:
      return true;
    case FZ_IMAGE_JPEG:
      return image->bpc == 8;
    default:
      return false;
  }
}

bool known_depth(int bpc) { return bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16; }

// The writer of image objects takes these colour spaces (any ICC profile becomes the device
// space of its kind).
bool plain_kind(fz_context* ctx, fz_colorspace* cs) {
  switch (fz_colorspace_type(ctx, cs)) {
    case FZ_COLORSPACE_GRAY:
    case FZ_COLORSPACE_RGB:
    case FZ_COLORSPACE_CMYK:
      return true;
    default:
      return false;
  }
}

// The raw value giving the lower (or the higher) decoded value of component c.
unsigned raw_for(const fz_image* image, int c, bool want_high) {
  const unsigned max = (1u << image->bpc) - 1;
  const bool rising = image->decode[2 * c] <= image->decode[2 * c + 1];
  return rising == want_high ? max : 0;
}

// How light an entry of a palette looks, 0 black .. 255 white.
double lightness(fz_context* ctx, fz_colorspace* base, const unsigned char* entry) {
  switch (fz_colorspace_type(ctx, base)) {
    case FZ_COLORSPACE_GRAY:
      return entry[0];
    case FZ_COLORSPACE_RGB:
      return 0.30 * entry[0] + 0.59 * entry[1] + 0.11 * entry[2];
    default: {  // CMYK
      const auto channel = [&](int ink) { return 255.0 - std::min(255, entry[ink] + entry[3]); };
      return 0.30 * channel(0) + 0.59 * channel(1) + 0.11 * channel(2);
    }
  }
}

std::optional<std::vector<unsigned>> darkest_entry(fz_context* ctx, fz_image* image) {
  fz_colorspace* cs = image->colorspace;
  fz_colorspace* base = cs->u.indexed.base;
  const unsigned max = (1u << image->bpc) - 1;
  // A decode array other than [0 max] maps samples to palette entries in ways not worth
  // following for the rare file that has one.
  if (image->decode[0] != 0 || image->decode[1] != float(max) || !plain_kind(ctx, base))
    return std::nullopt;
  const int last = std::min<int>(cs->u.indexed.high, int(max));
  const int n = fz_colorspace_n(ctx, base);
  int best = 0;
  for (int i = 1; i <= last; ++i)
    if (lightness(ctx, base, cs->u.indexed.lookup + size_t(i) * n) <
        lightness(ctx, base, cs->u.indexed.lookup + size_t(best) * n))
      best = i;
  return std::vector<unsigned>{unsigned(best)};
}

std::optional<std::vector<unsigned>> picture_black(fz_context* ctx, fz_image* image) {
  fz_colorspace* cs = image->colorspace;
  if (!cs) return std::nullopt;
  if (fz_colorspace_is_indexed(ctx, cs)) return darkest_entry(ctx, image);
  if (!plain_kind(ctx, cs)) return std::nullopt;
  const bool inks = fz_colorspace_is_subtractive(ctx, cs);  // black is full ink
  std::vector<unsigned> value(image->n);
  for (int c = 0; c < image->n; ++c) value[c] = raw_for(image, c, inks);
  return value;
}

}  // namespace

std::optional<std::vector<unsigned>> blank_samples(fz_context* ctx, fz_image* image,
                                                   ImageRole role) {
  if (!image || image->use_colorkey || !known_depth(image->bpc) || !samples_readable(ctx, image))
    return std::nullopt;
  switch (role) {
    case ImageRole::Picture:
      if (image->imagemask) return std::nullopt;
      return picture_black(ctx, image);
    case ImageRole::Stencil:
      // Decode [0 1]: a 0 paints, a 1 leaves the page as it is.
      if (!image->imagemask || image->n != 1) return std::nullopt;
      return std::vector<unsigned>{raw_for(image, 0, true)};
    case ImageRole::Mask:
      if (image->n != 1 || image->mask) return std::nullopt;
      if (image->imagemask) return std::vector<unsigned>{raw_for(image, 0, false)};
      // MuPDF reads a soft mask without its colour space.
      if (image->colorspace && fz_colorspace_type(ctx, image->colorspace) != FZ_COLORSPACE_GRAY)
        return std::nullopt;
      return std::vector<unsigned>{raw_for(image, 0, true)};  // opaque
  }
  return std::nullopt;
}

}  // namespace redact

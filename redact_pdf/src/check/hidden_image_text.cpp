#include "hidden_image_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "grey_image.h"
#include "leak_check.h"
#include "lettering_regions.h"
#include "ocr_service.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "upright_pieces.h"

namespace redact {

namespace {

// What of a drawing may lie outside what shows before it counts as hidden: a scan's edge
// trimmed by the crop box holds no name, a clipped label does.
constexpr float kHiddenShare = 0.05f;
// Larger images are read at a power-of-two reduction, as MuPDF decodes them.
constexpr double kMaxMegapixels = 40;
constexpr int kMaxImages = 64;

// Plain C data only: MuPDF calls these across its own frames.
struct ImageDevice {
  fz_device super;
  fz_rect page;
  fz_image* images[kMaxImages];
  int count;
};

float area(fz_rect r) { return fz_is_empty_rect(r) ? 0 : (r.x1 - r.x0) * (r.y1 - r.y0); }

void note_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm) {
  ImageDevice* d = reinterpret_cast<ImageDevice*>(dev);
  fz_rect shown = d->page;
  if (dev->container_len > 0)
    shown = fz_intersect_rect(shown, dev->container[dev->container_len - 1].scissor);
  const fz_rect placed = fz_transform_rect(fz_unit_rect, ctm);
  const float whole = area(placed);
  if (whole <= 0 || area(fz_intersect_rect(placed, shown)) >= (1 - kHiddenShare) * whole) return;
  for (int i = 0; i < d->count; ++i)
    if (d->images[i] == image) return;
  if (d->count < kMaxImages) d->images[d->count++] = fz_keep_image(ctx, image);
}

void fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float,
                fz_color_params) {
  note_image(ctx, dev, image, ctm);
}

void fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                     fz_colorspace*, const float*, float, fz_color_params) {
  note_image(ctx, dev, image, ctm);
}

void drop_images(fz_context* ctx, fz_device* dev) {
  ImageDevice* d = reinterpret_cast<ImageDevice*>(dev);
  for (int i = 0; i < d->count; ++i) fz_drop_image(ctx, d->images[i]);
  d->count = 0;
}

// The image's pixels in grey, ink dark: a stencil's painted samples black.
GreyImage grey_pixels(fz_context* ctx, fz_image* image) {
  int w = image->w, h = image->h;
  while (double(w) * double(h) / 1e6 > kMaxMegapixels) w = (w + 1) / 2, h = (h + 1) / 2;
  mupdf::Pixmap pixmap(ctx, mupdf::guarded(ctx, [&] {
                         return fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, &w, &h);
                       }));
  fz_pixmap* pix = pixmap.get();
  const bool stencil = !pix->colorspace;
  mupdf::Pixmap grey;
  if (!stencil)
    grey = mupdf::Pixmap(ctx, mupdf::guarded(ctx, [&] {
                           return fz_convert_pixmap(ctx, pix, fz_device_gray(ctx), nullptr, nullptr,
                                                    fz_default_color_params, 0);
                         }));
  fz_pixmap* from = stencil ? pix : grey.get();
  GreyImage out;
  out.width = from->w;
  out.height = from->h;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const unsigned char v = from->samples[size_t(y) * from->stride + size_t(x) * from->n];
      out.pixels[size_t(y) * out.width + x] = stencil ? 255 - v : v;
    }
  return out;
}

// The words read, a line of text for each line read.
std::string read_text(const std::vector<OcrWord>& words) {
  std::string text;
  int line = -1;
  for (const OcrWord& word : words) {
    if (!text.empty()) text += word.line == line ? ' ' : '\n';
    line = word.line;
    text += word.text;
  }
  return text;
}

}  // namespace

void find_terms_in_hidden_image_parts(fz_context* ctx, fz_page* page,
                                      const std::vector<MatchTerm>& match, OcrService& ocr,
                                      std::vector<char>& found) {
  // Nothing left to find: the page is not run again, nor its images decoded.
  if (std::all_of(found.begin(), found.end(), [](char f) { return f != 0; })) return;
  mupdf::Device dev(
      ctx, mupdf::guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(ImageDevice)); }));
  ImageDevice* d = reinterpret_cast<ImageDevice*>(dev.get());
  d->count = 0;
  d->page = mupdf::guarded(ctx, [&] { return fz_bound_page(ctx, page); });
  dev->fill_image = fill_image;
  dev->fill_image_mask = fill_image_mask;
  dev->drop_device = drop_images;
  mupdf::guarded(ctx, [&] {
    fz_run_page(ctx, page, dev.get(), fz_identity, nullptr);
    fz_close_device(ctx, dev.get());
  });
  if (d->count == 0) return;
  // Each image read as a scan is, upright and turned a quarter, and upside down where those
  // readings hold almost nothing.
  std::vector<Piece> pieces;
  for (int i = 0; i < d->count; ++i) {
    const GreyImage image = grey_pixels(ctx, d->images[i]);
    add_whole_tile(pieces, image, lettering_regions(image), fz_identity, ocr);
  }
  std::vector<const GreyImage*> images;
  for (const Piece& piece : pieces) images.push_back(&piece.image);
  // Each term in the reading of its own model, as on the page.
  const std::vector<size_t>& model_of_term = ocr.model_of_term();
  const auto model_of = [&](size_t t) { return t < model_of_term.size() ? model_of_term[t] : 0; };
  for (size_t model = 0; model < ocr.models(); ++model) {
    bool wanted = false;
    for (size_t t = 0; t < match.size(); ++t) wanted |= !found[t] && model_of(t) == model;
    if (!wanted) continue;
    std::vector<std::vector<OcrWord>> read;
    if (model == 0)
      for (const Piece& piece : pieces) read.push_back(*piece.first_model_words);
    else
      read = ocr.read(images, model);
    for (const std::vector<OcrWord>& words : read) {
      const PageTextIndex index(read_text(words));
      for (size_t t = 0; t < match.size(); ++t)
        if (!found[t] && model_of(t) == model && index.contains(match[t])) found[t] = 1;
    }
  }
}

}  // namespace redact

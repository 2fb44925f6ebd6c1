/*
 * Runs the page's contents through a device that answers image and image-mask fills, collecting
 * one box per call in drawing order; an image drawn twice gives two.
 */
#include "page_images.h"

#include <new>

#include "page_analysis.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

struct ImageDevice {
  fz_device super;
  std::vector<fz_rect>* boxes;
  bool failed;
};

// Callbacks run inside MuPDF frames: nothing may escape them.
void record(fz_device* d, fz_matrix ctm) {
  auto* dev = reinterpret_cast<ImageDevice*>(d);
  try {
    // An image fills the unit square before ctm: scaled to 100 by 50 and shifted to (20,30) it
    // gives (20,30) to (120,80); a rotated one gives its upright bounding box.
    dev->boxes->push_back(fz_transform_rect(fz_unit_rect, ctm));
  } catch (...) {
    dev->failed = true;
  }
}

void fill_image(fz_context*, fz_device* d, fz_image*, fz_matrix ctm, float, fz_color_params) {
  record(d, ctm);
}

void fill_image_mask(fz_context*, fz_device* d, fz_image*, fz_matrix ctm, fz_colorspace*,
                     const float*, float, fz_color_params) {
  record(d, ctm);
}

}  // namespace

std::vector<fz_rect> page_image_boxes(fz_context* ctx, pdf_page* page) {
  std::vector<fz_rect> boxes;
  auto* raw = reinterpret_cast<ImageDevice*>(
      mupdf::guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(ImageDevice)); }));
  mupdf::Device dev(ctx, &raw->super);
  raw->super.fill_image = fill_image;
  raw->super.fill_image_mask = fill_image_mask;
  raw->boxes = &boxes;
  raw->failed = false;
  run_contents_all_layers(ctx, page, dev.get(), fz_identity);
  // Raised only here, once MuPDF's frames are left, so that a partial list is not returned as
  // complete.
  if (raw->failed) throw std::bad_alloc();
  return boxes;
}

}  // namespace redact

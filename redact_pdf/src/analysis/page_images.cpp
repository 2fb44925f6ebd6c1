/*
 * Lists where images land on a page or display list by running it through a device that only notes
 * each image's box. Both sources share one runner and pass in how they are run and closed.
 */
#include "page_images.h"

#include <new>

#include "page_analysis.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// super stays first, so a pointer to the device is also a pointer to the whole struct.
struct ImageDevice {
  fz_device super;
  std::vector<fz_rect>* boxes;
  bool failed;
};

// Callbacks run inside MuPDF frames: nothing may escape them.
void record(fz_device* d, fz_matrix ctm) {
  auto* dev = reinterpret_cast<ImageDevice*>(d);
  try {
    // An image fills the unit square: scaled by 200 and 100 and moved by 50 and 60, it gives the
    // box 50, 60 to 250, 160. A turned image gives its upright bounding box.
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

// The boxes of every image that `run` draws through the device it is given.
template <typename Run>
std::vector<fz_rect> image_boxes_drawn_by(fz_context* ctx, Run run) {
  std::vector<fz_rect> boxes;
  auto* raw = reinterpret_cast<ImageDevice*>(
      mupdf::guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(ImageDevice)); }));
  mupdf::Device dev(ctx, &raw->super);
  raw->super.fill_image = fill_image;
  raw->super.fill_image_mask = fill_image_mask;
  raw->boxes = &boxes;
  raw->failed = false;
  run(dev.get());
  // The callbacks can only set the flag; the throw waits until MuPDF's frames are left, so no
  // partial list is returned.
  if (raw->failed) throw std::bad_alloc();
  return boxes;
}

std::vector<fz_rect> page_image_boxes(fz_context* ctx, pdf_page* page) {
  return image_boxes_drawn_by(
      ctx, [&](fz_device* dev) { run_contents_all_layers(ctx, page, dev, fz_identity); });
}

std::vector<fz_rect> display_list_image_boxes(fz_context* ctx, fz_display_list* list) {
  return image_boxes_drawn_by(ctx, [&](fz_device* dev) {
    mupdf::guarded(ctx, [&] {
      fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
      fz_close_device(ctx, dev);
    });
  });
}

}  // namespace redact

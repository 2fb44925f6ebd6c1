#include "image_blanking.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "blank_samples.h"
#include "image_encoding.h"
#include "image_placement.h"
#include "image_samples.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

bool overlap(fz_rect a, fz_rect b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

// The pixels of a w x h grid that the marks touch where each drawing places it.
std::vector<PixelSpan> covered_pixels(const std::vector<ImageDrawing>& drawings, int w, int h) {
  std::vector<PixelSpan> all;
  for (const ImageDrawing& drawing : drawings) {
    const ImagePlacement placement(drawing.ctm);
    for (const fz_rect& mark : drawing.marks) {
      const auto spans = placement.pixels_under(mark, w, h);
      all.insert(all.end(), spans.begin(), spans.end());
    }
  }
  return all;
}

// A copy of the image's samples with the covered pixels set to value; the image is not changed.
SampleGrid blanked_samples(fz_context* ctx, fz_image* image, const std::vector<PixelSpan>& spans,
                           const std::vector<unsigned>& value) {
  SampleGrid grid = read_samples(ctx, image);
  for (const PixelSpan& s : spans) grid.fill(s.row, s.x0, s.x1, value.data());
  return grid;
}

// The image's mask with the covered pixels blanked (a new reference), or the mask itself when
// the marks miss its pixels; nothing when the mask cannot be blanked.
std::optional<mupdf::Image> blanked_mask(fz_context* ctx, fz_image* mask,
                                         const std::vector<ImageDrawing>& drawings) {
  const auto value = blank_samples(ctx, mask, ImageRole::Mask);
  if (!value) return std::nullopt;
  const auto spans = covered_pixels(drawings, mask->w, mask->h);
  if (spans.empty()) return mupdf::Image(ctx, fz_keep_image(ctx, mask));
  const SampleGrid grid = blanked_samples(ctx, mask, spans, *value);
  return mupdf::Image(ctx, image_from_samples(ctx, mask, grid, nullptr));
}

}  // namespace

BlankOutcome blank_under_drawings(fz_context* ctx, const std::vector<ImageDrawing>& drawings,
                                  fz_image* image) {
  const auto spans = covered_pixels(drawings, image->w, image->h);
  if (spans.empty()) return {BlankOutcome::Untouched, nullptr};
  const auto value =
      blank_samples(ctx, image, image->imagemask ? ImageRole::Stencil : ImageRole::Picture);
  if (!value) return {BlankOutcome::Unblankable, nullptr};
  std::optional<mupdf::Image> mask;
  if (image->mask) {
    mask = blanked_mask(ctx, image->mask, drawings);
    if (!mask) return {BlankOutcome::Unblankable, nullptr};
  }
  const SampleGrid grid = blanked_samples(ctx, image, spans, *value);
  fz_image* blanked = image_from_samples(ctx, image, grid, mask ? mask->get() : nullptr);
  return {BlankOutcome::Blanked, blanked};
}

std::vector<fz_rect> ImageBlanker::marks_near(fz_rect bounds) const {
  std::vector<fz_rect> near;
  for (const fz_rect& mark : marks_.marks())
    if (overlap(mark, bounds)) near.push_back(mark);
  return near;
}

BlankOutcome ImageBlanker::blank(fz_context* ctx, fz_matrix ctm, fz_image* image) const noexcept {
  const ImagePlacement placement(ctm);
  const fz_rect bounds = placement.bounds();
  if (marks_.one_contains(bounds)) return {BlankOutcome::Covered, nullptr};
  try {
    return blank_under_drawings(ctx, {ImageDrawing{ctm, marks_near(bounds)}}, image);
  } catch (...) {
    // Whatever failed, the image must not stay with what lies under the marks.
    return {BlankOutcome::Unblankable, nullptr};
  }
}

}  // namespace redact

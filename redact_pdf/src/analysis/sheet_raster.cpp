#include "sheet_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "grey_image.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

// The long side's pixels: cells of 5 mm stay some pixels wide on an A0 sheet.
constexpr float kLongSidePixels = 2400;
constexpr float kMostPixelsPerPoint = 100.0f / 72;  // no finer than 100 dpi on small sheets
// Coloured layers (cyan, green) are ink too; only near-white is paper.
constexpr int kPaper = 210;
// A sheet plotted light on a dark ground (a board print, a screen's colours) has the ground's
// tone for paper: the tone that most of the sheet shows, where it is not near-white, and at
// least this share of it. Ink is what differs from that tone by more than kGroundSpread.
constexpr double kGroundShare = 0.3;
constexpr int kGroundSpread = 40;

// The rendering settings of the caller's context, restored however the rendering ends.
class CoarseRendering {
 public:
  explicit CoarseRendering(fz_context* ctx)
      : ctx_(ctx),
        aa_(fz_graphics_aa_level(ctx)),
        text_aa_(fz_text_aa_level(ctx)),
        min_width_(fz_graphics_min_line_width(ctx)) {
    fz_set_graphics_aa_level(ctx, 0);
    fz_set_text_aa_level(ctx, 0);
    fz_set_graphics_min_line_width(ctx, 1);
  }
  ~CoarseRendering() {
    fz_set_graphics_aa_level(ctx_, aa_);
    fz_set_text_aa_level(ctx_, text_aa_);
    fz_set_graphics_min_line_width(ctx_, min_width_);
  }
  CoarseRendering(const CoarseRendering&) = delete;
  CoarseRendering& operator=(const CoarseRendering&) = delete;

 private:
  fz_context* ctx_;
  int aa_, text_aa_;
  float min_width_;
};

// The tone of a sheet's ground where it is not paper's near-white.
std::optional<int> dark_ground(const std::vector<unsigned char>& pixels) {
  std::array<size_t, 256> count{};
  for (const unsigned char v : pixels) ++count[v];
  const auto most = std::max_element(count.begin(), count.end());
  const int tone = int(most - count.begin());
  if (tone >= kPaper || double(*most) < kGroundShare * double(pixels.size())) return std::nullopt;
  return tone;
}

}  // namespace

SheetRaster render_sheet(fz_context* ctx, pdf_page* page) {
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return pdf_bound_page(ctx, page); });
  const float W = bounds.x1 - bounds.x0, H = bounds.y1 - bounds.y0;
  SheetRaster raster;
  raster.scale = std::min(kMostPixelsPerPoint, kLongSidePixels / std::max({W, H, 1.0f}));
  const fz_matrix ctm =
      fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale(raster.scale, raster.scale));
  const fz_irect box = fz_round_rect(fz_transform_rect(bounds, ctm));
  CoarseRendering coarse(ctx);
  const GreyImage grey = render_grey(
      ctx, box, [&](fz_device* dev) { pdf_run_page_contents(ctx, page, dev, ctm, nullptr); });
  raster.width = grey.width;
  raster.height = grey.height;
  raster.ink.resize(grey.pixels.size());
  const std::optional<int> ground = dark_ground(grey.pixels);
  for (size_t i = 0; i < grey.pixels.size(); ++i)
    raster.ink[i] =
        ground ? std::abs(int(grey.pixels[i]) - *ground) > kGroundSpread : grey.pixels[i] < kPaper;
  return raster;
}

}  // namespace redact

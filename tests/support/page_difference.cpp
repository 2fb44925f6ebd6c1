/*
 * Finds where two renders of a page differ and reports it in words. painted_black and differing
 * compare pixel by pixel, while changes_outside forgives a shift of one pixel and skips an exempt
 * mask. Its result can be narrowed by confirmed with a mask of another resolution; tally then
 * groups the pixels by tile and describe prints the largest groups. Masks and renders compared
 * together must have equal sizes, except for the second mask of confirmed.
 */
#include "page_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fixture {

namespace {

// A mark is filled with pure black; its anti-aliased rim is covered by growing the mask, so the
// threshold only needs to keep dark content colours (dark grey, navy) out of "painted".
constexpr int kNearBlack = 24;

bool near_black(const unsigned char* p) {
  return p[0] <= kNearBlack && p[1] <= kNearBlack && p[2] <= kNearBlack;
}

// The pixel columns or rows a span in points touches at one pixel per point.
std::pair<int, int> pixel_span(double from, double to, int limit) {
  // The last pixel is inclusive, and an edge on a pixel border does not touch the next one: 2.0 to
  // 3.0 gives 2..2, 2.2 to 3.1 gives 2..3. A span outside the render comes out with its start
  // after its end, so the callers' loops do nothing.
  return {std::max(0, static_cast<int>(std::floor(from))),
          std::min(limit - 1, static_cast<int>(std::ceil(to)) - 1)};
}

}  // namespace

bool PixelMask::none() const { return std::find(on_.begin(), on_.end(), 1) == on_.end(); }

void PixelMask::fill(const Box& box) {
  const auto [x0, x1] = pixel_span(box.x0, box.x1, width_);
  const auto [y0, y1] = pixel_span(box.y0, box.y1, height_);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y);
}

bool PixelMask::touches(const Box& box) const {
  const auto [x0, x1] = pixel_span(box.x0, box.x1, width_);
  const auto [y0, y1] = pixel_span(box.y0, box.y1, height_);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (at(x, y)) return true;
  return false;
}

PixelMask PixelMask::grown(int radius) const {
  // Separable: a square is a row span followed by a column span.
  PixelMask rows(width_, height_), out(width_, height_);
  // Writing to a second mask keeps a newly set pixel from spreading again. With radius 1, pixel
  // (5, 5) becomes x 4..6 in row 5, and the next pass copies that span to rows 4..6.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (at(x, y))
        for (int d = std::max(0, x - radius); d <= std::min(width_ - 1, x + radius); ++d)
          rows.set(d, y);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (rows.at(x, y))
        for (int d = std::max(0, y - radius); d <= std::min(height_ - 1, y + radius); ++d)
          out.set(x, d);
  return out;
}

PixelMask painted_black(const Raster& source, const Raster& copy) {
  PixelMask mask(copy.width, copy.height);
  for (int y = 0; y < copy.height; ++y)
    for (int x = 0; x < copy.width; ++x)
      if (near_black(copy.at(x, y)) && !near_black(source.at(x, y))) mask.set(x, y);
  return mask;
}

PixelMask differing(const Raster& a, const Raster& b) {
  PixelMask mask(a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) mask.set(x, y);
  return mask;
}

void Difference::Area::add(int x, int y) {
  // The first pixel sets the whole box; otherwise the zeros in a fresh x0 and y0 would win every
  // min and stretch the box to the corner.
  if (pixels++ == 0) x0 = x1 = example_x = x, y0 = y1 = example_y = y;
  x0 = std::min(x0, x), x1 = std::max(x1, x);
  y0 = std::min(y0, y), y1 = std::max(y1, y);
}

namespace {

bool alike(const unsigned char* a, const unsigned char* b, int tolerance) {
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
         std::abs(a[2] - b[2]) <= tolerance;
}

// True when the colour at (x, y) of one render occurs within one pixel of (x, y) in the other.
bool found_near(const unsigned char* colour, const Raster& other, int x, int y, int tolerance) {
  for (int v = std::max(0, y - 1); v <= std::min(other.height - 1, y + 1); ++v)
    for (int u = std::max(0, x - 1); u <= std::min(other.width - 1, x + 1); ++u)
      if (alike(colour, other.at(u, v), tolerance)) return true;
  return false;
}

// Tiles of this many pixels square group the differences by place.
constexpr int kTile = 64;
constexpr size_t kTilesShown = 5;

std::string pixel_text(const Raster& r, int x, int y) {
  const unsigned char* p = r.at(x, y);
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string area_text(const Difference::Area& a) {
  return std::to_string(a.pixels) + " pixels in x " + std::to_string(a.x0) + ".." +
         std::to_string(a.x1) + ", y " + std::to_string(a.y0) + ".." + std::to_string(a.y1);
}

}  // namespace

PixelMask changes_outside(const Raster& source, const Raster& copy, const PixelMask& exempt,
                          int tolerance) {
  PixelMask changes(copy.width, copy.height);
  for (int y = 0; y < copy.height; ++y)
    for (int x = 0; x < copy.width; ++x) {
      const unsigned char *a = source.at(x, y), *b = copy.at(x, y);
      if (exempt.at(x, y) || alike(a, b, tolerance)) continue;
      // Both directions are needed. Where a thin black line vanished, the copy's white still
      // occurs beside it in the source, and only the lost black goes unmatched; where a line
      // appeared it is the other way round. A line moved by one pixel passes both.
      if (!found_near(a, copy, x, y, tolerance) || !found_near(b, source, x, y, tolerance))
        changes.set(x, y);
    }
  return changes;
}

PixelMask confirmed(const PixelMask& changes, const PixelMask& other, double scale) {
  // At scale 2, pixel 10 covers 20 and 21 of the finer mask; the margin of one makes the box 19 to
  // 23, thus pixels 19..22.
  PixelMask out(changes.width(), changes.height());
  for (int y = 0; y < changes.height(); ++y)
    for (int x = 0; x < changes.width(); ++x)
      if (changes.at(x, y) &&
          other.touches({x * scale - 1, y * scale - 1, (x + 1) * scale + 1, (y + 1) * scale + 1}))
        out.set(x, y);
  return out;
}

Difference tally(const PixelMask& changes) {
  Difference d;
  // Rounded up so that a partial tile at the edge counts: a width of 130 gives 3 columns, and
  // pixel (70, 65) falls in tile 1 * 3 + 1 = 4.
  const int columns = (changes.width() + kTile - 1) / kTile;
  std::vector<Difference::Area> tiles(size_t(columns) * ((changes.height() + kTile - 1) / kTile));
  for (int y = 0; y < changes.height(); ++y)
    for (int x = 0; x < changes.width(); ++x)
      if (changes.at(x, y)) {
        d.all.add(x, y);
        tiles[size_t(y / kTile) * columns + x / kTile].add(x, y);
      }
  for (const auto& t : tiles)
    if (t.pixels) d.tiles.push_back(t);
  // Stable, so tiles with equal counts stay in page order, row by row.
  std::stable_sort(d.tiles.begin(), d.tiles.end(),
                   [](const auto& l, const auto& r) { return l.pixels > r.pixels; });
  return d;
}

// The renders must be those the mask was made from, as the example coordinates index straight into
// both.
std::string describe(const Difference& d, const Raster& source, const Raster& copy) {
  if (d.all.pixels == 0) return "no pixels";
  std::string out = area_text(d.all) + "; most in:";
  for (size_t i = 0; i < d.tiles.size() && i < kTilesShown; ++i) {
    const auto& t = d.tiles[i];
    out += (i ? "; " : " ") + area_text(t) + " (" + std::to_string(t.example_x) + "," +
           std::to_string(t.example_y) + ": " + pixel_text(source, t.example_x, t.example_y) +
           " -> " + pixel_text(copy, t.example_x, t.example_y) + ")";
  }
  return out;
}

}  // namespace fixture

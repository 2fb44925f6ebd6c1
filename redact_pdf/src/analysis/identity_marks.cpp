#include "identity_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foot_lettering.h"
#include "sheet_units.h"

namespace redact {

namespace {

// Seals and stamps are made 20 to 60 mm across; smaller rings are grid bubbles and callouts.
constexpr float kSmallestSeal = 15 * kMillimetre;
constexpr float kLargestSeal = 80 * kMillimetre;
constexpr double kRoundness = 0.1;   // width and height differ by at most this share
constexpr int kRays = 120;           // directions the ring is looked for in
constexpr double kClosedRing = 0.9;  // of the rays meet the ring
constexpr double kRingDepth = 0.1;   // of the radius: how far in the ring's line may stand
// The lettering runs round inside the ring, between these shares of its radius, in most of its
// sectors; each letter is small against the ring and apart from it (a hatched section's lines
// run into its outline, a second circle is no letter).
constexpr double kLetteringOuter = 0.88, kLetteringInner = 0.55;
constexpr int kSectors = 36;
constexpr double kLetteredSectors = 0.6;
constexpr int kLeastInkInSector = 3;
constexpr double kLargestLetter = 0.45;  // of the radius
constexpr double kMostRingInside = 0.3;  // of the ring's pixels within the lettering's reach
constexpr double kDensestLettering = 0.45;
// Lettering outside the frame: words of one line joined across their spaces; a stamp's line is
// long and low, where a zone's or a sheet's single letters are short.
constexpr float kWordSpace = 2.5f * kMillimetre;
constexpr float kShortestStampLine = 40 * kMillimetre;
constexpr float kDeepestStampLine = 12 * kMillimetre;
constexpr float kWidestMargin = 25 * kMillimetre;  // a binding margin is 20 mm

bool round_box(const PixelBox& b, int smallest, int largest) {
  const int w = b.width(), h = b.height();
  return std::min(w, h) >= smallest && std::max(w, h) <= largest &&
         std::abs(w - h) <= kRoundness * std::max(w, h);
}

struct Circle {
  double cx, cy, radius;
};

// Whether the component's ring is closed: nearly every ray from the centre meets it near the
// radius.
bool closed_ring(const SheetRaster& r, const InkComponents& ink, int id, const Circle& c) {
  const double depth = std::max(3.0, kRingDepth * c.radius);
  int met = 0;
  for (int k = 0; k < kRays; ++k) {
    const double a = 2 * std::numbers::pi * k / kRays, dx = std::cos(a), dy = std::sin(a);
    for (double d = c.radius + 1; d >= c.radius - depth; d -= 0.5) {
      const int x = int(std::lround(c.cx + d * dx)), y = int(std::lround(c.cy + d * dy));
      if (x < 0 || y < 0 || x >= r.width || y >= r.height) continue;
      if (ink.at(x, y) == id) {
        ++met;
        break;
      }
    }
  }
  return met >= kClosedRing * kRays;
}

// Whether small marks apart from the ring run round inside it, as a seal's lettering does.
bool lettered_round(const InkComponents& ink, int id, const Circle& c) {
  std::vector<int> sector_ink(kSectors, 0);
  long annulus = 0, lettering = 0, ring_inside = 0;
  const double outer = kLetteringOuter * c.radius, inner = kLetteringInner * c.radius;
  const double largest = kLargestLetter * c.radius;
  const PixelBox& b = ink.parts()[size_t(id)].box;
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = b.x0; x <= b.x1; ++x) {
      const double dx = x - c.cx, dy = y - c.cy, d = std::hypot(dx, dy);
      if (d > outer) continue;
      const int label = ink.at(x, y);
      if (label == id) ++ring_inside;
      if (d < inner) continue;
      ++annulus;
      if (label < 0 || label == id) continue;
      const PixelBox& letter = ink.parts()[size_t(label)].box;
      if (std::max(letter.width(), letter.height()) > largest) continue;
      ++lettering;
      const double angle = std::atan2(dy, dx) + std::numbers::pi;
      ++sector_ink[std::min(kSectors - 1, int(angle / (2 * std::numbers::pi) * kSectors))];
    }
  const long lettered = std::count_if(sector_ink.begin(), sector_ink.end(),
                                      [](int n) { return n >= kLeastInkInSector; });
  return lettered >= kLetteredSectors * kSectors &&
         ring_inside <= kMostRingInside * ink.parts()[size_t(id)].pixels &&
         lettering <= kDensestLettering * annulus;
}

}  // namespace

std::vector<PixelBox> find_round_seals(const SheetRaster& r, const InkComponents& ink, int pad) {
  const int smallest = pixels(r, kSmallestSeal), largest = pixels(r, kLargestSeal);
  std::vector<PixelBox> seals;
  for (size_t id = 0; id < ink.parts().size(); ++id) {
    const PixelBox& b = ink.parts()[id].box;
    if (!round_box(b, smallest, largest)) continue;
    const Circle c{(b.x0 + b.x1) / 2.0, (b.y0 + b.y1) / 2.0, (b.width() + b.height()) / 4.0};
    if (!closed_ring(r, ink, int(id), c) || !lettered_round(ink, int(id), c)) continue;
    seals.push_back({std::max(0, b.x0 - pad), std::max(0, b.y0 - pad),
                     std::min(r.width - 1, b.x1 + pad), std::min(r.height - 1, b.y1 + pad)});
  }
  return seals;
}

std::vector<PixelBox> find_margin_lettering(const SheetRaster& r, const RuledLines& lines,
                                            const SheetRegions& regions, int pad) {
  // Outside the frame (the drawing's extent), in no cell: the paper beyond the outer line, a
  // margin's or a zone border's ring.
  const PixelBox& d = regions.drawing;
  const auto outside = [&](int x, int y) {
    const int label = regions.label(x, y);
    const bool beyond_frame = x < d.x0 || x > d.x1 || y < d.y0 || y > d.y1;
    return beyond_frame && label >= 0 && !regions.areas[size_t(label)].is_cell() &&
           !regions.areas[size_t(label)].drawing;
  };
  std::vector<PixelBox> stamps;
  for (const PixelBox& b : lettering_blobs(r, lines, pixels(r, kWordSpace))) {
    const int length = std::max(b.width(), b.height()), depth = std::min(b.width(), b.height());
    if (length < pixels(r, kShortestStampLine) || depth > pixels(r, kDeepestStampLine)) continue;
    // Along an edge of the sheet, within a margin's width of it.
    const int margin = pixels(r, kWidestMargin);
    if (b.x1 >= margin && b.y1 >= margin && b.x0 < r.width - margin && b.y0 < r.height - margin)
      continue;
    // Wholly on the paper outside: its corners and middle are none of the frame's inside.
    const int mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
    if (!outside(b.x0, b.y0) || !outside(b.x1, b.y1) || !outside(b.x0, b.y1) ||
        !outside(b.x1, b.y0) || !outside(mx, my))
      continue;
    stamps.push_back({std::max(0, b.x0 - pad), std::max(0, b.y0 - pad),
                      std::min(r.width - 1, b.x1 + pad), std::min(r.height - 1, b.y1 + pad)});
  }
  return stamps;
}

}  // namespace redact

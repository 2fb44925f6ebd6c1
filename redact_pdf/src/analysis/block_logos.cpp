#include "block_logos.h"

#include <algorithm>

#include "sheet_units.h"

namespace redact {

namespace {

// A logo or a seal's emblem is made at most this large; ink larger than it is drawing (a wall,
// a view, a table), or a straight line.
constexpr float kLargestLogo = 40 * kMillimetre;
constexpr float kWidestLogo = 80 * kMillimetre;
// A logo stands this close over the lettering it belongs to.
constexpr float kLogoGap = 3 * kMillimetre;
// Smaller marks are specks: a dotted pattern's, a stipple's.
constexpr float kSpeck = 0.6f * kMillimetre;
// A mark this thin and longer than a logo is a straight line.
constexpr float kThinStroke = 0.7f * kMillimetre;
// A rule along this share of a block's top closes it.
constexpr double kClosingRule = 0.8;
// A dash is this many times longer than it is thick.
constexpr int kDashLength = 3;
// A block at the foot ends in this lowest share of the sheet.
constexpr double kFootShare = 0.2;

bool overlaps(const PixelBox& a, const PixelBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

bool inside(const PixelBox& a, const PixelBox& b) {
  return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

PixelBox grown(const PixelBox& b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// What the logo rules see of a sheet's ink: the marks no larger than a logo, and the larger
// ones, without the specks (a dotted pattern's, a stipple's) that join nothing into a logo and
// the straight lines and dashed rules (the frame, a band's rules) that a logo stands beside
// without being drawing.
class LogoGround {
 public:
  LogoGround(const SheetRaster& r, const InkComponents& ink, const RuledLines& lines,
             const SheetRegions& regions, const std::vector<PixelBox>& blocks)
      : lines_(lines),
        regions_(regions),
        blocks_(blocks),
        tallest_(pixels(r, kLargestLogo)),
        widest_(pixels(r, kWidestLogo)),
        gap_(pixels(r, kLogoGap)),
        speck_(pixels(r, kSpeck)),
        line_(pixels(r, kThinStroke)) {
    for (const InkComponent& c : ink.parts()) {
      const PixelBox& b = c.box;
      if (std::max(b.width(), b.height()) <= speck_ || rule_dash(b)) continue;
      if (b.height() <= tallest_ && b.width() <= widest_)
        marks_.push_back(b);
      else if (std::min(b.width(), b.height()) > line_)
        larger_.push_back(b);
    }
  }

  // The logos standing on block b, unpadded.
  std::vector<PixelBox> logos_on(const PixelBox& b) const {
    const std::vector<PixelBox> near = marks_near(b);
    std::vector<PixelBox> logos;
    for (const PixelBox& g : groups(b, near))
      if (g.width() <= widest_ && g.height() <= tallest_ && stands_alone(g, b)) logos.push_back(g);
    return logos;
  }

  // Whether the block's width up to the logos' top holds nothing but them: the logos and the
  // block are then one box, a firm's, and are covered as one.
  bool clear_above(const PixelBox& b, const std::vector<PixelBox>& logos) const {
    PixelBox above{b.x0, b.y0, b.x1, b.y0};
    for (const PixelBox& l : logos) above.y0 = std::min(above.y0, l.y0);
    return std::none_of(marks_.begin(), marks_.end(), [&](const PixelBox& m) {
      return overlaps(m, above) && !overlaps(m, b) &&
             std::none_of(logos.begin(), logos.end(),
                          [&](const PixelBox& l) { return inside(m, l); });
    });
  }

  // Whether a ruled line closes the block's top, as a table's border does: what stands over
  // it is outside the block, drawing or a table of its own. A box of lettering (an address
  // under its firm's logo) or an unruled band is open at its top.
  bool ruled_top(const PixelBox& b) const {
    const int from = std::max(0, b.y0 - gap_), to = std::min(lines_.height - 1, b.y0 + gap_);
    for (int y = from; y <= to; ++y) {
      int ruled = 0;
      for (int x = std::max(0, b.x0); x <= std::min(lines_.width - 1, b.x1); ++x)
        ruled += (lines_.at(x, y) & RuledLines::kRuled) != 0;
      if (ruled >= kClosingRule * b.width()) return true;
    }
    return false;
  }

 private:
  // The marks over the block's top and within its width, outside every block's lettering and
  // every other table's cells, sorted by their left side.
  std::vector<PixelBox> marks_near(const PixelBox& b) const {
    const PixelBox column{b.x0 - gap_, b.y0 - tallest_, b.x1 + gap_, b.y1};
    std::vector<PixelBox> near;
    for (const PixelBox& m : marks_)
      if (inside(m, column) && m.y0 < b.y0 + gap_ && inside(m, regions_.drawing) &&
          !in_other_block(m, b) && !in_a_cell(m))
        near.push_back(m);
    std::sort(near.begin(), near.end(),
              [](const PixelBox& p, const PixelBox& q) { return p.x0 < q.x0; });
    return near;
  }

  // Each mark that reaches over the block's top, or stands within a gap of it, starts a group,
  // which takes the marks within a gap of its own. Near is sorted by left side, and no mark is
  // wider than a logo, so those a box can reach are a run of it.
  std::vector<PixelBox> groups(const PixelBox& b, const std::vector<PixelBox>& near) const {
    const auto first_within = [&](int x) {
      return size_t(std::partition_point(near.begin(), near.end(),
                                         [&](const PixelBox& m) { return m.x0 < x; }) -
                    near.begin());
    };
    std::vector<bool> taken(near.size(), false);
    std::vector<PixelBox> found;
    for (size_t seed = 0; seed < near.size(); ++seed) {
      const PixelBox& m = near[seed];
      if (taken[seed] || m.y0 >= b.y0 || b.y0 - m.y1 > gap_) continue;
      PixelBox& g = found.emplace_back(m);
      std::vector<size_t> queue{seed};
      taken[seed] = true;
      while (!queue.empty()) {
        const PixelBox reach = grown(near[queue.back()], gap_);
        queue.pop_back();
        for (size_t j = first_within(reach.x0 - widest_); j < near.size() && near[j].x0 <= reach.x1;
             ++j)
          if (!taken[j] && overlaps(near[j], reach)) {
            taken[j] = true;
            g.add(near[j]);
            queue.push_back(j);
          }
      }
    }
    return found;
  }

  // A logo stands alone: within a gap of it is nothing but its own marks and the block under
  // it. Drawing that comes as close is drawn on, and goes on beyond what a logo can be.
  bool stands_alone(const PixelBox& logo, const PixelBox& block) const {
    const PixelBox reach = grown(logo, gap_);
    const auto drawn_on = [&](const PixelBox& m) {
      return overlaps(m, reach) && !inside(m, logo) && !overlaps(m, block);
    };
    return std::none_of(marks_.begin(), marks_.end(), drawn_on) &&
           std::none_of(larger_.begin(), larger_.end(), drawn_on);
  }

  // Within a cell's box: a ring's hole, which is cell-shaped too, holds no ring.
  bool in_a_cell(const PixelBox& m) const {
    const int label = regions_.label((m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2);
    if (label < 0) return false;
    const SheetArea& area = regions_.areas[size_t(label)];
    return area.is_cell() && inside(m, area.box);
  }

  bool in_other_block(const PixelBox& m, const PixelBox& own) const {
    return inside(m, own) || std::any_of(blocks_.begin(), blocks_.end(), [&](const PixelBox& b) {
             return &b != &own && overlaps(m, b);
           });
  }

  // A dash of a dashed rule under the lettering: low and long, as no letter or logo is.
  bool rule_dash(const PixelBox& b) const {
    return b.height() <= line_ && b.width() >= kDashLength * b.height();
  }

  const RuledLines& lines_;
  const SheetRegions& regions_;
  const std::vector<PixelBox>& blocks_;
  int tallest_, widest_, gap_, speck_, line_;
  std::vector<PixelBox> marks_;
  std::vector<PixelBox> larger_;  // than a logo: walls, views, tables; no straight line
};

}  // namespace

std::vector<PixelBox> logos_on_blocks(const SheetRaster& r, const InkComponents& ink,
                                      const RuledLines& lines, const SheetRegions& regions,
                                      const std::vector<PixelBox>& blocks, int pad) {
  const LogoGround ground(r, ink, lines, regions, blocks);
  const auto padded = [&](const PixelBox& g) {
    return PixelBox{std::max(0, g.x0 - pad), std::max(0, g.y0 - pad),
                    std::min(r.width - 1, g.x1 + pad), std::min(r.height - 1, g.y1 + pad)};
  };
  std::vector<PixelBox> marks;
  for (const PixelBox& b : blocks) {
    if (b.y1 < (1 - kFootShare) * r.height || ground.ruled_top(b)) continue;
    const std::vector<PixelBox> logos = ground.logos_on(b);
    if (logos.empty()) continue;
    if (ground.clear_above(b, logos)) {
      PixelBox firm{b.x0, b.y0, b.x1, b.y0};
      for (const PixelBox& l : logos) firm.add(l);
      marks.push_back(padded(firm));
    } else {
      for (const PixelBox& l : logos) marks.push_back(padded(l));
    }
  }
  return marks;
}

}  // namespace redact

#include "block_outline.h"

#include <algorithm>
#include <cmath>

namespace redact {

namespace {

constexpr int kMostRectangles = 3;
constexpr double kMergeWaste = 0.04;

struct Column {
  int top, bottom;
};

long overlap(const PixelBox& a, const PixelBox& b) {
  const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
  const int h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
  return w > 0 && h > 0 ? long(w) * h : 0;
}

}  // namespace

// The table's outline, column by column, as a few rectangles: one for a plain block, more
// where it is stepped.
// Each cell reaches over the lines around it (pad), so that a line between cells belongs to
// the cells on both sides.
std::vector<PixelBox> outline(const SheetRegions& regions, const CellTable& t, int step, int pad) {
  const int x_first = t.box.x0 - pad;
  std::vector<Column> columns(size_t(t.box.width() + 2 * pad), Column{1 << 30, -1});
  for (int cell : t.cells) {
    const PixelBox& c = regions.areas[cell].box;
    const PixelBox b{c.x0 - pad, c.y0 - pad, c.x1 + pad, c.y1 + pad};
    for (int x = b.x0; x <= b.x1; ++x) {
      Column& c = columns[size_t(x - x_first)];
      c.top = std::min(c.top, b.y0);
      c.bottom = std::max(c.bottom, b.y1);
    }
  }
  std::vector<PixelBox> runs;
  for (int i = 0; i < int(columns.size()); ++i) {
    const Column& c = columns[size_t(i)];
    if (c.bottom < 0) continue;  // a line between cells: it joins its neighbours
    const int x = x_first + i;
    if (!runs.empty()) {
      PixelBox& last = runs.back();
      if (std::abs(c.top - last.y0) <= step && std::abs(c.bottom - last.y1) <= step) {
        last.add(x, c.top);
        last.add(x, c.bottom);
        continue;
      }
    }
    runs.push_back({x, c.top, x, c.bottom});
  }
  for (size_t i = 1; i < runs.size(); ++i) runs[i - 1].x1 = runs[i].x0 - 1;  // close the gaps
  while (runs.size() > size_t(kMostRectangles)) {
    // Merge the neighbours whose union adds the least area.
    size_t best = 0;
    long best_cost = -1;
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      PixelBox u = runs[i];
      u.add(runs[i + 1]);
      const long cost = u.area() - runs[i].area() - runs[i + 1].area();
      if (best_cost < 0 || cost < best_cost) best = i, best_cost = cost;
    }
    runs[best].add(runs[best + 1]);
    runs.erase(runs.begin() + long(best) + 1);
  }
  return runs;
}

bool touching(const PixelBox& a, const PixelBox& b) {
  return a.x0 <= b.x1 + 1 && b.x0 <= a.x1 + 1 && a.y0 <= b.y1 + 1 && b.y0 <= a.y1 + 1;
}

// Rectangles that together nearly fill their union become one, and slivers join what they
// touch: a block split by a long line inside it is covered as one.
void merge_close(std::vector<PixelBox>& boxes, int sliver) {
  for (;;) {
    size_t best_a = 0, best_b = 0;
    double best_waste = -1;
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b) {
        PixelBox u = boxes[a];
        u.add(boxes[b]);
        const double waste =
            double(u.area() - boxes[a].area() - boxes[b].area() + overlap(boxes[a], boxes[b])) /
            double(u.area());
        const bool thin = std::min({boxes[a].width(), boxes[a].height(), boxes[b].width(),
                                    boxes[b].height()}) < sliver;
        const bool merge = waste <= kMergeWaste || (thin && touching(boxes[a], boxes[b]));
        if (merge && (best_waste < 0 || waste < best_waste))
          best_a = a, best_b = b, best_waste = waste;
      }
    if (best_waste < 0) return;
    boxes[best_a].add(boxes[best_b]);
    boxes.erase(boxes.begin() + long(best_b));
  }
}

namespace {

// How many of the pixels from `from` to `to` along a row (across) or a column are ruled.
int ruled_along(const RuledLines& lines, bool across, int at, int from, int to) {
  int n = 0;
  for (int i = from; i <= to; ++i) n += (across ? lines.at(i, at) : lines.at(at, i)) != 0;
  return n;
}

}  // namespace

// Moves each side of a box out over the rules that border it, so that a block's double border
// is covered whole, not cut between its two lines. The box reaches `pad` past its cells; rules
// further out than `gap` from the last one (the sheet's trimming line beyond a margin) stay.
// A block boxed inside the frame's own cell is taken to that cell's lines across a blank of up
// to `frame_gap`: what lies between is the block's, not the drawing's nor the margin's.
void take_border_rules(const RuledLines& lines, const SheetRegions& regions, PixelBox& b,
                       const BorderGaps& gaps) {
  const auto ruled_row = [&](int y) {
    return y >= 0 && y < lines.height && 2 * ruled_along(lines, true, y, b.x0, b.x1) >= b.width();
  };
  const auto ruled_column = [&](int x) {
    return x >= 0 && x < lines.width && 2 * ruled_along(lines, false, x, b.y0, b.y1) >= b.height();
  };
  // Whether the first area past `from` along a line across the side (a line's own pixels belong
  // to none) is a blank inside the frame.
  const auto enclosing_at = [&](bool across, int along, int from, int dir) {
    for (int d = 0; d <= gaps.gap; ++d) {
      const int at = from + dir * d;
      const int x = across ? along : at, y = across ? at : along;
      if (x < 0 || y < 0 || x >= regions.width || y >= regions.height) return false;
      const int label = regions.label(x, y);
      if (label < 0) continue;
      const SheetArea& a = regions.areas[size_t(label)];
      return !a.drawing && !a.margin && !a.on_border && !a.is_cell();
    }
    return false;
  };
  // Asked at three places along the side, since a mark or a rule may cross it at any one.
  const auto enclosing = [&](bool across, int from, int dir) {
    const int first = across ? b.x0 : b.y0, length = across ? b.width() : b.height();
    int votes = 0;
    for (int quarter = 1; quarter <= 3; ++quarter)
      votes += enclosing_at(across, first + quarter * length / 4, from, dir);
    return votes >= 2;
  };
  const auto reach_out = [&](int& side, int dir, bool across, const auto& ruled) {
    const int cell_edge = side - dir * gaps.pad;
    int last = 0;
    const auto allowed = [&] {
      return enclosing(across, cell_edge + dir * (last + 1), dir) ? gaps.frame_gap : gaps.gap;
    };
    for (int d = 1; d <= last + allowed(); ++d)
      if (ruled(cell_edge + dir * d)) last = d;
    side = dir > 0 ? std::max(side, cell_edge + last + 1) : std::min(side, cell_edge - last - 1);
  };
  reach_out(b.x0, -1, false, ruled_column);
  reach_out(b.x1, 1, false, ruled_column);
  reach_out(b.y0, -1, true, ruled_row);
  reach_out(b.y1, 1, true, ruled_row);
  b.x0 = std::max(0, b.x0);
  b.y0 = std::max(0, b.y0);
  b.x1 = std::min(lines.width - 1, b.x1);
  b.y1 = std::min(lines.height - 1, b.y1);
}

}  // namespace redact

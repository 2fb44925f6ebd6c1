#include "title_block.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "redact_pdf/errors.h"
#include "ruled_lines.h"
#include "sheet_raster.h"
#include "sheet_regions.h"

namespace redact {

namespace {

constexpr float kMillimetre = 72 / 25.4f;
// Ruled lines are at least this long: a cell's side is, a letter's stroke mostly is not.
constexpr float kShortestLine = 4 * kMillimetre;
constexpr float kThinLine = 2 * kMillimetre;  // a line, or a double line, between two cells
constexpr double kDrawingShare = 0.03;        // an area this large is drawing, not a cell
constexpr float kZoneBorderMost = 20 * kMillimetre;
constexpr float kZoneBorderLeast = 1 * kMillimetre;
constexpr double kTouching = 0.015;  // of the sheet's side: a table touches an edge
constexpr double kLeastFill = 0.5;   // a table's cells fill its box at least this much
constexpr double kLeastContent = 0.002;
constexpr size_t kManyCells = 12;
constexpr double kBandLength = 0.8;  // a band runs along most of its edge
constexpr double kBandDepth = 0.2;   // and is narrow across it
constexpr double kBandLeastDepth = 0.02;
constexpr double kMarginColumnLeast = 0.03;  // of the height
constexpr double kMarginColumnMost = 0.75;
constexpr double kMarginColumnFoot = 0.5;          // its boxes stand in the lower half
constexpr float kWidestMargin = 25 * kMillimetre;  // a binding margin is 20 mm
constexpr double kBlockWidth = 0.75;               // a block in a corner is smaller than that
constexpr double kBlockHeight = 0.5;
constexpr double kHeadBoxWidth = 0.25;
constexpr double kHeadBoxHeight = 0.08;
// A title block at a sheet's foot is no taller than this, or this share of the sheet.
constexpr float kTallestBlock = 60 * kMillimetre;
constexpr double kTallestShare = 0.12;
constexpr int kMostRectangles = 3;
constexpr float kBorderGap = 1.5f * kMillimetre;  // between the lines of a double border
// An open band at the foot: below a clear gap, lettering across much of the sheet.
constexpr double kFootBandGap = 0.012;
constexpr double kFootBandLeast = 0.01;
constexpr double kFootReach = 0.08;  // the band's lettering reaches this near the sheet's foot
constexpr double kFootBandMost = 0.12;
constexpr double kFootBandWidth = 0.35;
constexpr double kClearRow = 0.01;
constexpr int kLetteringRounds = 3;
constexpr double kWordGap =
    2.5;  // of the letters' height: words further apart are two inscriptions
constexpr double kLetteringTallest = 0.1;  // of the height: a word or a logo, not a drawing  // of
                                           // the width: a row with no more lettering is clear
constexpr double kMergeWaste = 0.04;
constexpr double kStep = 0.01;  // of the sheet's side: a step in a block's outline

struct Sheet {
  const SheetRaster& raster;
  const SheetRegions& regions;
  PixelBox outer;  // everything inside the sheet's outermost line
  int zone_border = 0;
  bool framed = false;  // a line runs round the drawing
};

int px(const SheetRaster& r, float points) {
  return std::max(1, int(std::lround(points * r.scale)));
}

PixelBox outer_box(const SheetRegions& regions) {
  PixelBox box{1 << 30, 1 << 30, -1, -1};
  for (const SheetArea& a : regions.areas)
    if (!a.on_border) box.add(a.box);
  return box;
}

// A zone border is a ring of cells between the sheet's outer line and its frame; its depth
// shows above the drawing, where no title block stands.
int zone_border_depth(const SheetRaster& r, const SheetRegions& regions, const PixelBox& outer) {
  const int gap = regions.drawing.y0 - outer.y0;
  return gap >= px(r, kZoneBorderLeast) && gap <= px(r, kZoneBorderMost) ? gap : 0;
}

struct Placement {
  bool right, bottom, left, top;
};

// Where a table stands against the frame (inside the zone border, where there is one).
Placement placement(const Sheet& s, const PixelBox& b) {
  const PixelBox& o = s.outer;
  const int z = s.zone_border;
  const int tx = int(kTouching * s.raster.width) + px(s.raster, kThinLine);
  const int ty = int(kTouching * s.raster.height) + px(s.raster, kThinLine);
  return {b.x1 >= o.x1 - z - tx, b.y1 >= o.y1 - z - ty, b.x0 <= o.x0 + z + tx,
          b.y0 <= o.y0 + z + ty};
}

// Where an identity table stands: in the bottom-right corner or across the foot, as a band
// down the right edge, or elsewhere (another corner, the margin).
enum class Stand { No, Foot, Band, Elsewhere };

// A column of boxes in the margin beside the frame, in its lower half (approvals, signatures,
// archive numbers); a zone border's ring runs the whole height.
bool margin_column(const Sheet& s, const CellTable& t) {
  const PixelBox& d = s.regions.drawing;
  return s.framed && t.box.x1 <= d.x0 + px(s.raster, kThinLine) &&
         t.box.x1 <= s.outer.x0 + px(s.raster, kWidestMargin) &&
         (t.content > 0 || t.cells.size() >= 3) &&
         t.box.y1 >= kMarginColumnFoot * s.raster.height &&
         t.box.height() >= kMarginColumnLeast * s.raster.height &&
         t.box.height() <= kMarginColumnMost * s.raster.height;
}

Stand identity_table(const Sheet& s, const CellTable& t) {
  if (margin_column(s, t)) return Stand::Elsewhere;
  if (t.cells.size() < 2) return Stand::No;
  if (double(t.pixels) < kLeastFill * double(t.box.area())) return Stand::No;
  // An unfilled template still has a title block's many cells.
  if (double(t.content) < kLeastContent * double(t.pixels) && t.cells.size() < kManyCells)
    return Stand::No;
  const Placement at = placement(s, t.box);
  const double wide = double(t.box.width()) / s.raster.width;
  const double tall = double(t.box.height()) / s.raster.height;
  // A band stands where title blocks do; one down the edge is deeper than a zone border.
  const bool band_across = wide >= kBandLength && tall <= kBandDepth && at.bottom;
  const bool band_down =
      tall >= kBandLength && wide <= kBandDepth && wide >= kBandLeastDepth && at.right;
  // Title blocks stand at the foot of a sheet; at its head only a small box does (a copy of
  // the drawing number, a stamp), not the tables of data that often sit there.
  const bool at_foot = at.bottom && wide <= kBlockWidth && tall <= kBlockHeight;
  const bool at_head = at.top && wide <= kHeadBoxWidth && tall <= kHeadBoxHeight;
  const bool in_corner = (at.right || at.left) && (at_foot || at_head);
  if (band_down) return Stand::Band;
  // Parts lists and specifications are stacked on the block in the bottom-right corner.
  if ((band_across || in_corner) && at.bottom && at.right) return Stand::Foot;
  return band_across || in_corner ? Stand::Elsewhere : Stand::No;
}

void add_cell(const SheetRegions& regions, CellTable& t, int cell) {
  const SheetArea& a = regions.areas[cell];
  t.cells.push_back(cell);
  t.box.add(a.box);
  t.pixels += a.pixels;
  t.content += a.content;
}

// The lines that cross the whole table: rows where no cell is, one position per line.
std::vector<int> lines_across(const SheetRegions& regions, const CellTable& t) {
  std::vector<int> cells_in_row(size_t(t.box.height()), 0);
  for (int cell : t.cells) {
    const PixelBox& b = regions.areas[cell].box;
    for (int y = b.y0; y <= b.y1; ++y) ++cells_in_row[size_t(y - t.box.y0)];
  }
  std::vector<int> lines;
  for (int y = t.box.y0; y <= t.box.y1; ++y)
    if (cells_in_row[size_t(y - t.box.y0)] == 0 &&
        (y == t.box.y0 || cells_in_row[size_t(y - 1 - t.box.y0)] != 0))
      lines.push_back(y);
  return lines;
}

// Whether what stands on the line at y is as wide as what lies below it: a narrower table on
// a block is a step of the block (its revisions), a table as wide is stacked on it.
bool as_wide_above(const SheetRegions& regions, const CellTable& t, int y, int slack) {
  PixelBox above{1 << 30, 1 << 30, -1, -1}, below{1 << 30, 1 << 30, -1, -1};
  for (int cell : t.cells) {
    const PixelBox& b = regions.areas[cell].box;
    (b.y0 > y ? below : above).add(b);
  }
  // Tables on a corner block stand against the frame on the right: their left edges tell.
  return above.x1 >= above.x0 && below.x1 >= below.x0 && std::abs(above.x0 - below.x0) <= slack;
}

bool same_spacing(int a, int b, int slack) { return std::abs(a - b) <= std::max(slack, a / 5); }

// A table at the foot of the sheet taller than a title block is a block with tables stacked on
// it (a parts list, a specification). The block lies below the last of the list's evenly
// spaced rows, or else below the highest line across the table within a block's height.
CellTable foot_of(const SheetRegions& regions, const CellTable& t, int tallest, int slack) {
  if (t.box.height() <= tallest) return t;
  const std::vector<int> lines = lines_across(regions, t);
  const int lowest_top = t.box.y1 - tallest;
  std::optional<int> cut;
  for (size_t k = 2; k < lines.size(); ++k) {
    if (lines[k] < lowest_top) continue;
    const int gap = lines[k] - lines[k - 1], before = lines[k - 1] - lines[k - 2];
    const bool ends_rows =
        same_spacing(gap, before, slack) &&
        (k + 1 == lines.size() || !same_spacing(lines[k + 1] - lines[k], gap, slack));
    if (ends_rows && as_wide_above(regions, t, lines[k], slack)) {
      cut = lines[k];
      break;
    }
  }
  if (!cut)
    for (int y : lines)
      if (y >= lowest_top && as_wide_above(regions, t, y, slack)) {
        cut = y;
        break;
      }
  if (!cut) return t;
  CellTable foot;
  for (int cell : t.cells)
    if (regions.areas[cell].box.y0 > *cut) add_cell(regions, foot, cell);
  return foot;
}

// The rows of a block or band that long lines part from it (a band's lines run the sheet's
// width; a dimension line may run on into a band's rule), stacked on it or hung below it with
// the same width. A block at the foot grows only upwards, within a title block's height.
void add_stacked_rows(const Sheet& s, std::vector<CellTable>& tables, std::vector<bool>& taken,
                      CellTable& block, int step, std::optional<int> tallest) {
  const int gap = px(s.raster, kThinLine) + 2;
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < tables.size(); ++i) {
      const CellTable& t = tables[i];
      if (taken[i] || std::abs(t.box.x0 - block.box.x0) > step ||
          std::abs(t.box.x1 - block.box.x1) > step)
        continue;
      const int above = block.box.y0 - t.box.y1, below = t.box.y0 - block.box.y1;
      const bool stacked =
          above >= 0 && above <= gap && (!tallest || block.box.y1 - t.box.y0 <= *tallest);
      const bool hung = !tallest && below >= 0 && below <= gap;
      if (!stacked && !hung) continue;
      for (int cell : t.cells) add_cell(s.regions, block, cell);
      taken[i] = grew = true;
    }
  }
}

struct Column {
  int top, bottom;
};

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

// Ink that is no ruled line: lettering, logos, symbols.
bool lettering(const SheetRaster& r, const RuledLines& lines, int x, int y) {
  return r.at(x, y) && lines.at(x, y) == 0;
}

// A band of lettering along the foot of a sheet that boxes nothing in: the lines of text (a
// firm's name, the project, the sheet number) below a clear gap under the drawing. Lines that
// run down through the gap (grid lines, the frame) leave it clear.
std::optional<PixelBox> open_foot_band(const SheetRaster& r, const RuledLines& lines) {
  std::vector<int> row_ink(size_t(r.height), 0);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) row_ink[size_t(y)] += lettering(r, lines, x, y);
  const int clear = int(kClearRow * r.width);
  int foot = r.height - 1;
  while (foot >= 0 && row_ink[size_t(foot)] <= clear) --foot;
  if (foot < (1 - kFootReach) * r.height) return std::nullopt;
  const int gap = std::max(3, int(kFootBandGap * r.height));
  int empty = 0, y = foot;
  for (; y >= 0 && empty < gap; --y) empty = row_ink[size_t(y)] <= clear ? empty + 1 : 0;
  if (empty < gap) return std::nullopt;
  const int top = y + gap + 1;
  const int height = foot - top + 1;
  if (height < kFootBandLeast * r.height || height > kFootBandMost * r.height) return std::nullopt;
  std::vector<int> column_ink(size_t(r.width), 0);
  for (int yy = top; yy <= foot; ++yy)
    for (int x = 0; x < r.width; ++x) column_ink[size_t(x)] += lettering(r, lines, x, yy);
  // A logo's strokes are ruled lines and may stand above the lettering beside it.
  PixelBox band{1 << 30, std::max(y + 1, top - height / 3), -1, foot};
  for (int x = 0; x < r.width; ++x)
    if (column_ink[size_t(x)] > 1) band.x0 = std::min(band.x0, x), band.x1 = std::max(band.x1, x);
  if (band.width() < kFootBandWidth * r.width) return std::nullopt;
  return band;
}

// Words and lines of lettering as boxes: lettering pixels within `join` of each other are one.
std::vector<PixelBox> lettering_blobs(const SheetRaster& r, const RuledLines& lines, int join) {
  const int gw = (r.width + join - 1) / join, gh = (r.height + join - 1) / join;
  std::vector<PixelBox> cell_box(size_t(gw) * gh, PixelBox{1 << 30, 1 << 30, -1, -1});
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (lettering(r, lines, x, y)) cell_box[size_t(y / join) * gw + x / join].add(x, y);
  std::vector<bool> seen(cell_box.size(), false);
  std::vector<PixelBox> blobs;
  std::vector<size_t> stack;
  for (size_t start = 0; start < cell_box.size(); ++start) {
    if (seen[start] || cell_box[start].x1 < 0) continue;
    PixelBox blob = cell_box[start];
    seen[start] = true;
    stack.push_back(start);
    while (!stack.empty()) {
      const size_t i = stack.back();
      stack.pop_back();
      blob.add(cell_box[i]);
      const int gx = int(i % gw), gy = int(i / gw);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = gx + dx, ny = gy + dy;
          if (nx < 0 || ny < 0 || nx >= gw || ny >= gh) continue;
          const size_t j = size_t(ny) * gw + nx;
          if (!seen[j] && cell_box[j].x1 >= 0) {
            seen[j] = true;
            stack.push_back(j);
          }
        }
    }
    blobs.push_back(blob);
  }
  return blobs;
}

long overlap(const PixelBox& a, const PixelBox& b) {
  const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
  const int h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
  return w > 0 && h > 0 ? long(w) * h : 0;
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

// A band across the foot often only underlines its lettering: the project's name, the sheet's
// number and the firm's address stand on its rules and over them. Lettering that touches a band
// belongs to it, and so does lettering that touches that.
void add_lettering_on_bands(const SheetRaster& r, const RuledLines& lines,
                            std::vector<PixelBox>& boxes, int pad) {
  std::vector<size_t> reaching;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].width() >= kBandLength * r.width) reaching.push_back(i);
  if (reaching.empty()) return;
  std::vector<PixelBox> blobs = lettering_blobs(r, lines, std::max(2, pad / 2));
  std::vector<bool> taken(blobs.size(), false);
  const size_t first_added = boxes.size();
  for (int round = 0; round < kLetteringRounds && !reaching.empty(); ++round) {
    std::vector<size_t> added;
    for (size_t b = 0; b < blobs.size(); ++b) {
      if (taken[b] || blobs[b].height() > kLetteringTallest * r.height) continue;
      for (size_t i : reaching)
        if (touching(boxes[i], blobs[b]) && blobs[b].y0 < boxes[i].y0) {
          taken[b] = true;
          const PixelBox& l = blobs[b];
          boxes.push_back({l.x0 - pad, l.y0 - pad, l.x1 + pad, std::max(l.y1 + pad, boxes[i].y0)});
          added.push_back(boxes.size() - 1);
          break;
        }
    }
    reaching = added;
  }
  // The words of one inscription are covered as one.
  std::vector<PixelBox> lettering(boxes.begin() + long(first_added), boxes.end());
  boxes.resize(first_added);
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t a = 0; a < lettering.size() && !joined; ++a)
      for (size_t b = a + 1; b < lettering.size() && !joined; ++b) {
        const int word_gap = int(kWordGap * std::max(lettering[a].height(), lettering[b].height()));
        PixelBox grown = lettering[a];
        grown.x0 -= word_gap;
        grown.x1 += word_gap;
        if (!touching(grown, lettering[b])) continue;
        lettering[a].add(lettering[b]);
        lettering.erase(lettering.begin() + long(b));
        joined = true;
      }
  }
  boxes.insert(boxes.end(), lettering.begin(), lettering.end());
}

// How many of the pixels from `from` to `to` along a row (across) or a column are ruled.
int ruled_along(const RuledLines& lines, bool across, int at, int from, int to) {
  int n = 0;
  for (int i = from; i <= to; ++i) n += (across ? lines.at(i, at) : lines.at(at, i)) != 0;
  return n;
}

// Moves each side of a box out over the rules that border it, so that a block's double border
// is covered whole, not cut between its two lines. The box reaches `pad` past its cells; rules
// further out than `gap` from the last one (the sheet's trimming line beyond a margin) stay.
void take_border_rules(const RuledLines& lines, PixelBox& b, int pad, int gap) {
  const auto ruled_row = [&](int y) {
    return y >= 0 && y < lines.height && 2 * ruled_along(lines, true, y, b.x0, b.x1) >= b.width();
  };
  const auto ruled_column = [&](int x) {
    return x >= 0 && x < lines.width && 2 * ruled_along(lines, false, x, b.y0, b.y1) >= b.height();
  };
  const auto reach_out = [&](int& side, int dir, const auto& ruled) {
    const int cell_edge = side - dir * pad;
    int last = 0;
    for (int d = 1; d <= last + gap; ++d)
      if (ruled(cell_edge + dir * d)) last = d;
    side = dir > 0 ? std::max(side, cell_edge + last + 1) : std::min(side, cell_edge - last - 1);
  };
  reach_out(b.x0, -1, ruled_column);
  reach_out(b.x1, 1, ruled_column);
  reach_out(b.y0, -1, ruled_row);
  reach_out(b.y1, 1, ruled_row);
  b.x0 = std::max(0, b.x0);
  b.y0 = std::max(0, b.y0);
  b.x1 = std::min(lines.width - 1, b.x1);
  b.y1 = std::min(lines.height - 1, b.y1);
}

fz_rect to_visible(const SheetRaster& r, const PixelBox& b, float W, float H) {
  const auto at = [&](int v) { return float(v) / r.scale; };
  return fz_make_rect(std::max(0.0f, at(b.x0)), std::max(0.0f, at(b.y0)), std::min(W, at(b.x1 + 1)),
                      std::min(H, at(b.y1 + 1)));
}

}  // namespace

std::vector<fz_rect> find_title_blocks(fz_context* ctx, pdf_page* page, const PageGeometry& g) {
  const SheetRaster raster = render_sheet(ctx, page);
  if (raster.width < 16 || raster.height < 16) return {};
  const RuledLines lines = find_ruled_lines(raster, std::max(6, px(raster, kShortestLine)));
  const long sheet_pixels = long(raster.width) * raster.height;
  SheetRegions regions =
      find_sheet_areas(raster, lines, long(kDrawingShare * double(sheet_pixels)));
  if (!regions.has_drawing()) return {};
  Sheet sheet{raster, regions, outer_box(regions), 0};
  sheet.zone_border = zone_border_depth(raster, regions, sheet.outer);
  sheet.framed = std::none_of(regions.areas.begin(), regions.areas.end(),
                              [](const SheetArea& a) { return a.drawing && a.on_border; });
  const int thin = std::max(4, px(raster, kThinLine));
  if (sheet.zone_border > 0) mark_margin(regions, sheet.outer, sheet.zone_border + thin / 2);
  group_into_tables(regions, lines, thin);

  const int step = std::max(2, int(kStep * std::max(raster.width, raster.height)));
  // Past the cells' own edges, over the table's outer line.
  const int pad = thin;
  const int tallest = std::max(px(raster, kTallestBlock), int(kTallestShare * raster.height));
  std::vector<CellTable> tables = regions.tables;
  std::vector<bool> taken(tables.size(), false);
  std::vector<CellTable> found_tables;
  for (size_t i = 0; i < tables.size(); ++i) {
    const Stand stand = identity_table(sheet, tables[i]);
    if (stand == Stand::No) continue;
    taken[i] = true;
    found_tables.push_back(stand == Stand::Foot ? foot_of(regions, tables[i], tallest, step)
                                                : tables[i]);
  }
  for (CellTable& t : found_tables) {
    const Stand stand = identity_table(sheet, t);
    if (stand == Stand::Foot) add_stacked_rows(sheet, tables, taken, t, step, tallest);
    if (stand == Stand::Band) add_stacked_rows(sheet, tables, taken, t, step, std::nullopt);
  }
  std::vector<PixelBox> boxes;
  for (const CellTable& t : found_tables)
    if (!t.cells.empty())
      for (const PixelBox& b : outline(regions, t, step, pad)) boxes.push_back(b);
  add_lettering_on_bands(raster, lines, boxes, pad);
  if (boxes.empty())
    if (const auto band = open_foot_band(raster, lines))
      boxes.push_back({band->x0 - pad, band->y0 - pad, band->x1 + pad, band->y1 + pad});
  for (PixelBox& b : boxes) take_border_rules(lines, b, pad, std::max(2, px(raster, kBorderGap)));
  merge_close(boxes, step);
  std::vector<fz_rect> found;
  for (const PixelBox& b : boxes) found.push_back(to_visible(raster, b, g.W, g.H));
  return found;
}

}  // namespace redact

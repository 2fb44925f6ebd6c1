#include "sheet_regions.h"

#include <algorithm>
#include <numeric>

#include "pixel_areas.h"

namespace redact {

void PixelBox::add(int x, int y) {
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}

void PixelBox::add(const PixelBox& other) {
  add(other.x0, other.y0);
  add(other.x1, other.y1);
}

namespace {

constexpr int kLine = -1;  // a line's pixel, and one not yet labelled, as label_area takes it
constexpr double kShareOfWidest = 0.2;

class Labelling {
 public:
  Labelling(const SheetRaster& sheet, const RuledLines& lines)
      : w_(sheet.width), h_(sheet.height), label_(size_t(w_) * h_, kLine) {
    std::vector<size_t> stack;
    for (size_t start = 0; start < label_.size(); ++start) {
      if (label_[start] != kLine || lines.mask[start]) continue;
      const int id = static_cast<int>(areas_.size());
      SheetArea& area = areas_.emplace_back();
      label_area(
          w_, h_, start, id, Neighbours::four, label_, stack,
          [&](size_t j) { return !lines.mask[j]; },
          [&](size_t i) {
            const int x = int(i % w_), y = int(i / w_);
            ++area.pixels;
            if (sheet.ink[i]) ++area.content;
            area.box.add(x, y);
            if (x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1) area.on_border = true;
          });
    }
  }

  std::vector<SheetArea>& areas() { return areas_; }
  std::vector<int> take_labels() { return std::move(label_); }

  // Areas the paper outside the sheet can reach without crossing a drawing area: the rest are
  // boxes inside the drawing (rooms, symbols, tables of notes) and belong to it.
  std::vector<bool> reached_from_border() const {
    std::vector<bool> seen(label_.size(), false), area_seen(areas_.size(), false);
    std::vector<size_t> stack;
    const auto visit = [&](size_t j) {
      const int id = label_[j];
      if (seen[j] || (id != kLine && areas_[id].drawing)) return;
      seen[j] = true;
      if (id != kLine) area_seen[id] = true;
      stack.push_back(j);
    };
    for (int x = 0; x < w_; ++x) {
      visit(size_t(x));
      visit(size_t(h_ - 1) * w_ + x);
    }
    for (int y = 0; y < h_; ++y) {
      visit(size_t(y) * w_);
      visit(size_t(y) * w_ + w_ - 1);
    }
    while (!stack.empty()) {
      const size_t i = stack.back();
      stack.pop_back();
      const int x = int(i % w_), y = int(i / w_);
      if (x > 0) visit(i - 1);
      if (x < w_ - 1) visit(i + 1);
      if (y > 0) visit(i - w_);
      if (y < h_ - 1) visit(i + w_);
    }
    return area_seen;
  }

 private:
  int w_, h_;
  std::vector<int> label_;
  std::vector<SheetArea> areas_;
};

struct Joins {
  explicit Joins(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  }
  void join(int a, int b) { parent[find(a)] = find(b); }
  std::vector<int> parent;
};

// Joins cells on either side of a thin, short line along one row or column. label(i) gives
// the area at step i, crossing_long(i) whether the line there is a long one.
template <typename Label, typename Long>
void join_across(int length, int thin_line, const std::vector<SheetArea>& areas, Joins& joins,
                 Label label, Long crossing_long) {
  int last = kLine, line_run = 0;
  bool long_line = false;
  for (int i = 0; i < length; ++i) {
    const int id = label(i);
    if (id == kLine) {
      ++line_run;
      long_line = long_line || crossing_long(i);
      continue;
    }
    if (last != kLine && id != last && line_run > 0 && line_run <= thin_line && !long_line &&
        areas[last].is_cell() && areas[id].is_cell())
      joins.join(last, id);
    last = id;
    line_run = 0;
    long_line = false;
  }
}

}  // namespace

SheetRegions find_sheet_areas(const SheetRaster& sheet, const RuledLines& lines, long min_drawing) {
  Labelling labelling(sheet, lines);
  SheetRegions regions;
  std::vector<SheetArea>& areas = labelling.areas();
  // A large box among larger ones (a title block's logo field, a band's notes) is a cell.
  long widest = 0;
  for (const SheetArea& a : areas)
    if (!a.on_border) widest = std::max(widest, a.pixels);
  min_drawing = std::max(min_drawing, long(kShareOfWidest * double(widest)));
  // The paper around a framed sheet is no drawing area; on a sheet without a frame the
  // drawing runs out to the paper's edge.
  SheetArea* widest_unframed = nullptr;
  for (SheetArea& a : areas) {
    a.drawing = a.pixels >= min_drawing && !a.on_border;
    if (a.drawing) regions.drawing.add(a.box);
    if (a.on_border && (!widest_unframed || a.pixels > widest_unframed->pixels))
      widest_unframed = &a;
  }
  if (!regions.has_drawing() && widest_unframed && widest_unframed->pixels >= min_drawing) {
    widest_unframed->drawing = true;
    regions.drawing = widest_unframed->box;
  }
  const std::vector<bool> reached = labelling.reached_from_border();
  for (size_t i = 0; i < areas.size(); ++i)
    if (!reached[i]) areas[i].drawing = true;
  regions.width = sheet.width;
  regions.height = sheet.height;
  regions.areas = std::move(areas);
  regions.labels = labelling.take_labels();
  return regions;
}

void mark_margin(SheetRegions& regions, const PixelBox& box, int depth) {
  std::vector<bool> inside(regions.areas.size(), false);
  for (int y = 0; y < regions.height; ++y)
    for (int x = 0; x < regions.width; ++x) {
      const int id = regions.label(x, y);
      if (id == kLine || inside[size_t(id)]) continue;
      const int from_edge = std::min({x - box.x0, box.x1 - x, y - box.y0, box.y1 - y});
      if (from_edge > depth) inside[size_t(id)] = true;
    }
  for (size_t i = 0; i < regions.areas.size(); ++i)
    if (!inside[i]) regions.areas[i].margin = true;
}

void group_into_tables(SheetRegions& regions, const RuledLines& lines, int thin_line) {
  std::vector<SheetArea>& areas = regions.areas;
  Joins joins(areas.size());
  const int w = regions.width, h = regions.height;
  for (int y = 0; y < h; ++y)
    join_across(
        w, thin_line, areas, joins, [&](int x) { return regions.label(x, y); },
        [&](int x) { return (lines.at(x, y) & RuledLines::kLongDown) != 0; });
  for (int x = 0; x < w; ++x)
    join_across(
        h, thin_line, areas, joins, [&](int y) { return regions.label(x, y); },
        [&](int y) { return (lines.at(x, y) & RuledLines::kLongAcross) != 0; });

  std::vector<int> table_of(areas.size(), -1);
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!areas[i].is_cell()) continue;
    const int root = joins.find(int(i));
    if (table_of[root] < 0) {
      table_of[root] = static_cast<int>(regions.tables.size());
      regions.tables.emplace_back();
    }
    CellTable& t = regions.tables[table_of[root]];
    t.cells.push_back(int(i));
    t.box.add(areas[i].box);
    t.pixels += areas[i].pixels;
    t.content += areas[i].content;
  }
}

}  // namespace redact

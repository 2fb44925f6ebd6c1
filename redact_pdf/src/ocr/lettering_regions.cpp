#include "lettering_regions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <utility>

namespace redact {

namespace {

// At 200 dpi: a straight run of 15 mm is a line, not a stroke of a letter; lettering stands
// between 0.7 and 50 mm high.
constexpr int kLongRun = 120;
constexpr int kSmallest = 6, kLargest = 400;
constexpr int kBlock = 32;  // the cells in which paper and ink levels are estimated
constexpr int kContrast = 40;
constexpr double kLeastFill = 0.05;

// The level of the paper and of the whole around each cell of kBlock pixels.
struct Levels {
  int columns = 0, rows = 0;
  std::vector<uint8_t> paper;  // the lightest around the cell
  std::vector<uint8_t> mean;   // the average around the cell

  int cell(int x, int y) const { return (y / kBlock) * columns + x / kBlock; }
};

Levels levels(const GreyImage& image) {
  Levels l;
  l.columns = (image.width + kBlock - 1) / kBlock;
  l.rows = (image.height + kBlock - 1) / kBlock;
  const size_t cells = size_t(l.columns) * size_t(l.rows);
  std::vector<uint8_t> lightest(cells, 0);
  std::vector<uint64_t> sum(cells, 0);
  std::vector<uint32_t> count(cells, 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
    for (int x = 0; x < image.width; ++x) {
      const int c = l.cell(x, y);
      lightest[c] = std::max(lightest[c], row[x]);
      sum[c] += row[x];
      ++count[c];
    }
  }
  l.paper.resize(cells);
  l.mean.resize(cells);
  for (int cy = 0; cy < l.rows; ++cy)
    for (int cx = 0; cx < l.columns; ++cx) {
      uint8_t paper = 0;
      uint64_t s = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = cx + dx, y = cy + dy;
          if (x < 0 || y < 0 || x >= l.columns || y >= l.rows) continue;
          const size_t c = size_t(y) * size_t(l.columns) + size_t(x);
          paper = std::max(paper, lightest[c]);
          s += sum[c], n += count[c];
        }
      const size_t c = size_t(cy) * size_t(l.columns) + size_t(cx);
      l.paper[c] = paper;
      l.mean[c] = uint8_t(n ? s / n : 255);
    }
  return l;
}

// Ink of one kind: dark on its paper, or light within a dark area.
enum class Ink { dark, light };

bool is_ink(Ink kind, uint8_t v, const Levels& l, int cell) {
  if (kind == Ink::dark) return v + kContrast < l.paper[cell];
  return v >= 128 && l.mean[cell] < 230;
}

// A light shape is lettering only where dark stands all around it (a band, a dark fill), not
// paper between lines.
bool dark_around(const GreyImage& image, const fz_irect& box) {
  const fz_irect ring{std::max(0, box.x0 - 2), std::max(0, box.y0 - 2),
                      std::min(image.width, box.x1 + 2), std::min(image.height, box.y1 + 2)};
  uint64_t sum = 0, n = 0;
  const auto add = [&](int x, int y) {
    sum += image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    ++n;
  };
  for (int x = ring.x0; x < ring.x1; ++x) add(x, ring.y0), add(x, ring.y1 - 1);
  for (int y = ring.y0; y < ring.y1; ++y) add(ring.x0, y), add(ring.x1 - 1, y);
  return n > 0 && sum < 110 * n;
}

struct Component {
  int x0, y0, x1, y1;  // x1, y1 past
  int parent;
  long pixels;
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};

int root(std::vector<Component>& c, int i) {
  while (c[i].parent != i) i = c[i].parent = c[c[i].parent].parent;
  return i;
}

void join(std::vector<Component>& c, int a, int b) {
  a = root(c, a), b = root(c, b);
  if (a == b) return;
  if (a > b) std::swap(a, b);
  c[b].parent = a;
  c[a].x0 = std::min(c[a].x0, c[b].x0), c[a].y0 = std::min(c[a].y0, c[b].y0);
  c[a].x1 = std::max(c[a].x1, c[b].x1), c[a].y1 = std::max(c[a].y1, c[b].y1);
  c[a].pixels += c[b].pixels;
}

struct Run {
  int x0, x1, label;
};

// The connected shapes of the ink (8-connected), long straight runs left out.
std::vector<Component> components(const GreyImage& image, const Levels& l, Ink kind) {
  const int w = image.width, h = image.height;
  // Vertical runs of kLongRun or more are lines: found first, column by column, in one pass.
  std::vector<bool> vertical_line(size_t(w) * size_t(h), false);
  std::vector<int> run_start(size_t(w), -1);
  const auto end_run = [&](int x, int y) {
    if (run_start[x] >= 0 && y - run_start[x] >= kLongRun)
      for (int yy = run_start[x]; yy < y; ++yy) vertical_line[size_t(yy) * size_t(w) + x] = true;
    run_start[x] = -1;
  };
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) {
      if (is_ink(kind, row[x], l, l.cell(x, y))) {
        if (run_start[x] < 0) run_start[x] = y;
      } else {
        end_run(x, y);
      }
    }
  }
  for (int x = 0; x < w; ++x) end_run(x, h);

  std::vector<Component> c;
  std::vector<Run> previous, current;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(w);
    current.clear();
    for (int x = 0; x < w;) {
      const auto ink = [&](int xx) {
        return is_ink(kind, row[xx], l, l.cell(xx, y)) &&
               !vertical_line[size_t(y) * size_t(w) + xx];
      };
      if (!ink(x)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < w && ink(end)) ++end;
      if (end - x < kLongRun) {
        const int label = int(c.size());
        c.push_back({x, y, end, y + 1, label, end - x});
        current.push_back({x, end, label});
      }
      x = end;
    }
    // Runs touching a run of the row above, diagonally too, are one shape.
    size_t p = 0;
    for (const Run& run : current) {
      while (p < previous.size() && previous[p].x1 < run.x0) ++p;
      for (size_t q = p; q < previous.size() && previous[q].x0 <= run.x1; ++q)
        join(c, run.label, previous[q].label);
    }
    std::swap(previous, current);
  }
  std::vector<Component> roots;
  for (int i = 0; i < int(c.size()); ++i)
    if (root(c, i) == i) roots.push_back(c[i]);
  return roots;
}

// A shape that may be a glyph, or several glyphs that touch (a word), and how large its
// lettering is.
struct Candidate {
  fz_irect box;
  int size;
  bool word;  // stands as a row on its own
  bool thin;  // a stroke or a dash: it joins a row but never makes one
};

std::vector<Candidate> candidates(const GreyImage& image, const std::vector<Component>& shapes,
                                  Ink kind) {
  std::vector<Candidate> out;
  for (const Component& s : shapes) {
    if (kind == Ink::light && !dark_around(image, {s.x0, s.y0, s.x1, s.y1})) continue;
    const int lo = std::min(s.w(), s.h()), hi = std::max(s.w(), s.h());
    if (hi < kSmallest) continue;
    // A glyph's strokes fill a good part of its box; a thin diagonal or an arc barely does.
    if (double(s.pixels) < kLeastFill * double(s.w()) * double(s.h())) continue;
    const fz_irect box{s.x0, s.y0, s.x1, s.y1};
    if (hi <= kLargest) {
      const bool word = lo >= kSmallest && hi >= 2 * lo;
      out.push_back({box, word ? lo : hi, word, lo < 4});
    } else if (lo >= kSmallest && lo <= kLargest && hi <= 30 * lo) {
      out.push_back({box, lo, true, false});
    }
  }
  return out;
}

fz_irect united(const fz_irect& a, const fz_irect& b) {
  if (fz_is_empty_irect(a)) return b;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

int gap(const fz_irect& a, const fz_irect& b) {
  const int dx = std::max({0, b.x0 - a.x1, a.x0 - b.x1});
  const int dy = std::max({0, b.y0 - a.y1, a.y0 - b.y1});
  return std::max(dx, dy);
}

// Overlap of [a0, a1) and [b0, b1) against the shorter.
double shared_extent(int a0, int a1, int b0, int b1) {
  const int shorter = std::min(a1 - a0, b1 - b0);
  return shorter > 0 ? double(std::min(a1, b1) - std::max(a0, b0)) / shorter : 0;
}

// Two glyphs of one row: of a size, close, and side by side along some direction (at an angle
// their boxes still share part of their height or width), as texture dots seldom are.
bool neighbours(const Candidate& a, const Candidate& b) {
  if (std::max(a.size, b.size) > 2 * std::min(a.size, b.size) + 2) return false;
  if (gap(a.box, b.box) > std::max(a.size, b.size) * 3 / 2) return false;
  return shared_extent(a.box.y0, a.box.y1, b.box.y0, b.box.y1) >= 0.3 ||
         shared_extent(a.box.x0, a.box.x1, b.box.x0, b.box.x1) >= 0.3;
}

fz_irect grown(const fz_irect& r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// The direction from one glyph's middle to its neighbour's, in degrees in [-90, 90).
float link_angle(const Candidate& a, const Candidate& b) {
  const double dx = (b.box.x0 + b.box.x1 - a.box.x0 - a.box.x1) / 2.0;
  const double dy = (b.box.y0 + b.box.y1 - a.box.y0 - a.box.y1) / 2.0;
  double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
  while (degrees >= 90) degrees -= 180;
  while (degrees < -90) degrees += 180;
  return float(degrees);
}

struct Link {
  int a, b;
  float angle;
};

// The direction of the straight line that best fits the middles of the glyphs (least squares
// across the line), in degrees in (-90, 90].
float fitted_direction(const std::vector<int>& glyphs, const std::vector<Candidate>& all) {
  double mx = 0, my = 0;
  for (const int i : glyphs)
    mx += (all[i].box.x0 + all[i].box.x1) / 2.0, my += (all[i].box.y0 + all[i].box.y1) / 2.0;
  mx /= double(glyphs.size()), my /= double(glyphs.size());
  double sxx = 0, syy = 0, sxy = 0;
  for (const int i : glyphs) {
    const double dx = (all[i].box.x0 + all[i].box.x1) / 2.0 - mx;
    const double dy = (all[i].box.y0 + all[i].box.y1) / 2.0 - my;
    sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
  }
  double degrees = 0.5 * std::atan2(2 * sxy, sxx - syy) * 180 / std::numbers::pi;
  if (degrees <= -90) degrees += 180;
  return float(degrees);
}

// The region of a group of glyphs, with the direction of its longest row: the links most of
// the group agree on (glyphs side by side along a row), a line fitted through their glyphs.
LetteringRegion with_direction(const fz_irect& box, const std::vector<Link>& links,
                               const std::vector<Candidate>& all) {
  LetteringRegion region{box};
  constexpr size_t kFewestToTell = 3;
  constexpr float kWindow = 12;  // degrees either side
  if (links.size() < kFewestToTell) return region;
  const auto apart = [](float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 180 - d);
  };
  size_t best = 0;
  float best_angle = 0;
  for (const Link& centre : links) {
    size_t n = 0;
    for (const Link& l : links) n += apart(l.angle, centre.angle) <= kWindow;
    if (n > best) best = n, best_angle = centre.angle;
  }
  if (best < kFewestToTell) return region;
  std::vector<int> glyphs;
  for (const Link& l : links)
    if (apart(l.angle, best_angle) <= kWindow) glyphs.push_back(l.a), glyphs.push_back(l.b);
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  region.angle = fitted_direction(glyphs, all);
  region.glyphs = int(glyphs.size());
  return region;
}

// The rows of candidates: a word, or glyphs each with a neighbour of its size close by, joined
// into groups; each group's box, with a margin. Neighbours are looked for in a grid of cells as
// large as the largest lettering.
std::vector<LetteringRegion> rows_of(const std::vector<Candidate>& all, int width, int height) {
  constexpr int kCell = kLargest;
  const int columns = width / kCell + 1, rows = height / kCell + 1;
  std::vector<std::vector<int>> grid(size_t(columns) * size_t(rows));
  for (int i = 0; i < int(all.size()); ++i) {
    const fz_irect& b = all[i].box;
    for (int cy = std::max(0, b.y0 / kCell); cy <= std::min(rows - 1, b.y1 / kCell); ++cy)
      for (int cx = std::max(0, b.x0 / kCell); cx <= std::min(columns - 1, b.x1 / kCell); ++cx)
        grid[size_t(cy) * size_t(columns) + size_t(cx)].push_back(i);
  }
  std::vector<int> group(all.size());
  std::iota(group.begin(), group.end(), 0);
  const auto find = [&](int i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::vector<char> in_row(all.size(), 0);
  std::vector<Link> links;
  for (int i = 0; i < int(all.size()); ++i) {
    const Candidate& a = all[i];
    if (a.word) in_row[i] = 1;
    const fz_irect near = grown(a.box, a.size * 3 / 2);
    for (int cy = std::max(0, near.y0 / kCell); cy <= std::min(rows - 1, near.y1 / kCell); ++cy)
      for (int cx = std::max(0, near.x0 / kCell); cx <= std::min(columns - 1, near.x1 / kCell);
           ++cx)
        for (const int j : grid[size_t(cy) * size_t(columns) + size_t(cx)]) {
          const Candidate& b = all[j];
          if (j <= i || (a.thin && b.thin)) continue;
          if (!neighbours(a, b)) continue;
          in_row[i] = in_row[j] = 1;
          group[find(j)] = find(i);
          links.push_back({i, j, link_angle(a, b)});
        }
  }
  std::vector<fz_irect> box_of(all.size(), fz_empty_irect);
  for (int i = 0; i < int(all.size()); ++i) {
    if (!in_row[i]) continue;
    fz_irect& box = box_of[find(i)];
    box = united(box, grown(all[i].box, std::max(8, all[i].size / 2)));
  }
  std::vector<std::vector<Link>> links_of(all.size());
  for (const Link& l : links) links_of[find(l.a)].push_back(l);
  std::vector<int> shapes_of(all.size(), 0);
  for (int i = 0; i < int(all.size()); ++i)
    if (in_row[i]) ++shapes_of[find(i)];
  std::vector<LetteringRegion> regions;
  for (size_t g = 0; g < all.size(); ++g)
    if (!fz_is_empty_irect(box_of[g])) {
      regions.push_back(with_direction(box_of[g], links_of[g], all));
      regions.back().shapes = shapes_of[g];
    }
  return regions;
}

double area(const fz_irect& r) {
  return fz_is_empty_irect(r) ? 0 : double(r.x1 - r.x0) * double(r.y1 - r.y0);
}

// Overlapping boxes become one, until none overlap: a row split where two of its glyphs were
// not taken for neighbours is read whole.
// The direction of the longest row measured stays with the union.
std::vector<LetteringRegion> merged(std::vector<LetteringRegion> boxes) {
  for (bool changed = true; changed;) {
    changed = false;
    std::sort(boxes.begin(), boxes.end(), [](const LetteringRegion& a, const LetteringRegion& b) {
      return a.box.x0 < b.box.x0;
    });
    std::vector<LetteringRegion> out;
    std::vector<char> taken(boxes.size(), 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (taken[i]) continue;
      LetteringRegion u = boxes[i];
      for (size_t j = i + 1; j < boxes.size() && boxes[j].box.x0 < u.box.x1; ++j) {
        if (taken[j]) continue;
        if (area(fz_intersect_irect(u.box, boxes[j].box)) <= 0) continue;
        u.box = united(u.box, boxes[j].box);
        if (boxes[j].glyphs > u.glyphs) u.angle = boxes[j].angle, u.glyphs = boxes[j].glyphs;
        u.shapes += boxes[j].shapes;
        taken[j] = 1;
        changed = true;
      }
      out.push_back(u);
    }
    boxes = std::move(out);
  }
  return boxes;
}

}  // namespace

std::vector<LetteringRegion> lettering_regions(const GreyImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  const Levels l = levels(image);
  std::vector<LetteringRegion> boxes;
  for (const Ink kind : {Ink::dark, Ink::light}) {
    const std::vector<LetteringRegion> rows =
        rows_of(candidates(image, components(image, l, kind), kind), image.width, image.height);
    boxes.insert(boxes.end(), rows.begin(), rows.end());
  }
  std::vector<LetteringRegion> regions = merged(std::move(boxes));
  const fz_irect whole{0, 0, image.width, image.height};
  for (LetteringRegion& r : regions) r.box = fz_intersect_irect(r.box, whole);
  std::erase_if(regions, [](const LetteringRegion& r) { return fz_is_empty_irect(r.box); });
  return regions;
}

}  // namespace redact

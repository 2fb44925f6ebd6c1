#include "foot_lettering.h"

#include <algorithm>

#include "block_outline.h"
#include "sheet_units.h"

namespace redact {

namespace {

// An open band at the foot: below a clear gap, lettering across much of the sheet.
constexpr double kFootBandGap = 0.012;
constexpr double kFootBandLeast = 0.01;
constexpr double kFootReach = 0.08;  // the band's lettering reaches this near the sheet's foot
constexpr double kFootBandMost = 0.12;
constexpr double kFootBandWidth = 0.35;
constexpr double kClearRow = 0.01;  // of the width: a row with no more lettering is clear
constexpr int kLetteringRounds = 3;
// Of the letters' height: words further apart are two inscriptions.
constexpr double kWordGap = 2.5;
constexpr double kLetteringTallest = 0.1;  // of the height: a word or a logo, not a drawing

// Ink that is no ruled line: lettering, logos, symbols.
bool lettering(const SheetRaster& r, const RuledLines& lines, int x, int y) {
  return r.at(x, y) && lines.at(x, y) == 0;
}

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace redact

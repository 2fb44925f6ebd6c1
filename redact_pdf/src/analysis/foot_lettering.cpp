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
constexpr double kUnderlineLength = 0.5;   // of the width: rules that underline a title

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

std::vector<PixelBox> lettering_blobs(const SheetRaster& r, const RuledLines& lines, int join) {
  const int gw = (r.width + join - 1) / join, gh = (r.height + join - 1) / join;
  std::vector<PixelBox> cell_box(size_t(gw) * gh, PixelBox::none());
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

namespace {

bool overlapping(const PixelBox& a, const PixelBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// A band whose lettering mostly stands over its top rule, not in its rows, only underlines it:
// its rules are the drawing's, and only what is lettered on it and in it is the block's.
bool underlines_only(const PixelBox& band, const std::vector<PixelBox>& blobs, int tallest) {
  long over = 0, in_rows = 0;
  for (const PixelBox& l : blobs) {
    if (l.height() > tallest || !overlapping(l, band)) continue;
    (l.y0 < band.y0 ? over : in_rows) += l.area();
  }
  return over > in_rows;
}

// The words of one inscription are covered as one.
void join_inscriptions(std::vector<PixelBox>& lettering) {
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
}

// Letters drawn only of straight strokes (F, I, L, T, E) are ruled lines, not lettering: an
// inscription reaches sideways over the stems of such letters in its own rows, up to a wide
// letter's width (three pads) apart. A rule along the rows, even a double one (pad across), is
// no stem.
void take_ruled_letters(const SheetRaster& r, const RuledLines& lines, PixelBox& box, int pad) {
  const uint8_t long_line = RuledLines::kLongAcross | RuledLines::kLongDown;
  const int top = std::max(0, box.y0 + pad), bottom = std::min(r.height - 1, box.y1 - pad);
  const int stem = pad + 1;
  const auto stroke_in = [&](int x) {
    int ruled = 0;
    for (int y = top; y <= bottom; ++y) {
      const uint8_t l = lines.at(x, y);
      ruled += (l & RuledLines::kRuled) && (l & long_line) == 0;
    }
    return ruled >= stem;
  };
  const auto reach = [&](int& side, int dir) {
    int edge = side - dir * pad;  // the lettering's own edge
    for (int x = edge + dir, blank = 0; x >= 0 && x < r.width && blank <= 3 * pad; x += dir)
      if (stroke_in(x)) edge = x, blank = 0;
      else ++blank;
    side = dir > 0 ? std::max(side, edge + pad) : std::min(side, edge - pad);
  };
  if (top > bottom) return;
  reach(box.x0, -1);
  reach(box.x1, 1);
}

}  // namespace

// A band across the foot often only underlines its lettering: the project's name, the sheet's
// number and the firm's address stand on its rules and over them. Lettering that touches a band
// belongs to it, and so does lettering that touches that. A band, or rules across half the
// sheet, that only underline are given up for the lettering on them and in their rows.
void add_lettering_on_bands(const SheetRaster& r, const RuledLines& lines,
                            std::vector<PixelBox>& boxes, int pad) {
  // Only rules across half the sheet can underline a title: a corner block needs no lettering.
  if (std::none_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
        return b.width() >= kUnderlineLength * r.width;
      }))
    return;
  const std::vector<PixelBox> blobs = lettering_blobs(r, lines, std::max(2, pad / 2));
  const int tallest = int(kLetteringTallest * r.height);
  // Bands, and shorter ones that only underline what is lettered on them.
  std::vector<size_t> reaching;
  std::vector<bool> open(boxes.size(), false);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const double length = double(boxes[i].width()) / r.width;
    open[i] = length >= kUnderlineLength && underlines_only(boxes[i], blobs, tallest);
    if (open[i] || length >= kBandLength) reaching.push_back(i);
  }
  if (reaching.empty()) return;
  std::vector<bool> taken(blobs.size(), false);
  std::vector<PixelBox> lettering;
  const auto cover = [&](size_t blob, int down_to) {
    taken[blob] = true;
    const PixelBox& l = blobs[blob];
    lettering.push_back({l.x0 - pad, l.y0 - pad, l.x1 + pad, std::max(l.y1 + pad, down_to)});
  };
  for (size_t i : reaching)
    if (open[i])
      for (size_t b = 0; b < blobs.size(); ++b)
        if (!taken[b] && blobs[b].height() <= tallest && blobs[b].y0 >= boxes[i].y0 &&
            overlapping(blobs[b], boxes[i]))
          cover(b, boxes[i].y1);
  std::vector<PixelBox> standing_on;
  for (size_t i : reaching) standing_on.push_back(boxes[i]);
  for (int round = 0; round < kLetteringRounds && !standing_on.empty(); ++round) {
    std::vector<PixelBox> added;
    for (size_t b = 0; b < blobs.size(); ++b) {
      if (taken[b] || blobs[b].height() > tallest) continue;
      for (size_t k = 0; k < standing_on.size(); ++k) {
        const PixelBox& under = standing_on[k];
        if (!touching(under, blobs[b]) || blobs[b].y0 >= under.y0) continue;
        // On an open band the lettering takes the rows beneath it; on a kept one, its top.
        const bool on_open = round == 0 && open[reaching[k]];
        cover(b, on_open ? under.y1 : under.y0);
        added.push_back(lettering.back());
        break;
      }
    }
    standing_on = added;
  }
  join_inscriptions(lettering);
  for (PixelBox& l : lettering) take_ruled_letters(r, lines, l, pad);
  std::vector<PixelBox> kept;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!open[i]) kept.push_back(boxes[i]);
  boxes = kept;
  boxes.insert(boxes.end(), lettering.begin(), lettering.end());
}

}  // namespace redact

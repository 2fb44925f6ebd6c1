#include "ruled_lines.h"

namespace redact {

namespace {

constexpr int kBridgedGap = 2;

// Marks the runs of ink along one row or column. at(i) reads the ink, mark(i, long) records a
// line pixel.
template <typename Ink, typename Mark>
void mark_runs(int length, int min_length, int long_length, Ink at, Mark mark) {
  int i = 0;
  while (i < length) {
    if (!at(i)) {
      ++i;
      continue;
    }
    int end = i, gap = 0;  // end: one past the run's last ink
    for (int j = i; j < length && gap <= kBridgedGap; ++j) {
      if (at(j)) {
        end = j + 1;
        gap = 0;
      } else {
        ++gap;
      }
    }
    if (end - i >= min_length)
      for (int j = i; j < end; ++j) mark(j, end - i >= long_length);
    i = end;
  }
}

}  // namespace

RuledLines find_ruled_lines(const SheetRaster& sheet, int min_length) {
  RuledLines lines;
  lines.width = sheet.width;
  lines.height = sheet.height;
  lines.mask.assign(sheet.ink.size(), 0);
  const int w = sheet.width, h = sheet.height;
  for (int y = 0; y < h; ++y)
    mark_runs(
        w, min_length, w / 2, [&](int x) { return sheet.at(x, y); },
        [&](int x, bool is_long) {
          lines.mask[static_cast<size_t>(y) * w + x] |=
              RuledLines::kRuled | (is_long ? RuledLines::kLongAcross : 0);
        });
  for (int x = 0; x < w; ++x)
    mark_runs(
        h, min_length, h / 2, [&](int y) { return sheet.at(x, y); },
        [&](int y, bool is_long) {
          lines.mask[static_cast<size_t>(y) * w + x] |=
              RuledLines::kRuled | (is_long ? RuledLines::kLongDown : 0);
        });
  return lines;
}

}  // namespace redact

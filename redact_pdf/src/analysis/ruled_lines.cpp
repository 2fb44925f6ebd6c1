#include "ruled_lines.h"

#include <algorithm>
#include <vector>

namespace redact {

namespace {

constexpr int kBridgedGap = 2;
// A long line (the frame, the edge of a band or of a margin column) runs this share of the sheet.
constexpr double kLongShare = 0.4;
constexpr double kLongPiece = 0.1;  // of the row or column
constexpr double kLeastPiece = 0.03;
constexpr double kLongBreak = 0.06;

struct Run {
  int begin, end;  // end: one past the run's last ink
};

// The runs of ink along one row or column, gaps of kBridgedGap bridged. at(i) reads the ink.
template <typename Ink>
std::vector<Run> runs_of(int length, Ink at) {
  std::vector<Run> runs;
  int i = 0;
  while (i < length) {
    if (!at(i)) {
      ++i;
      continue;
    }
    int end = i, gap = 0;
    for (int j = i; j < length && gap <= kBridgedGap; ++j) {
      if (at(j)) {
        end = j + 1;
        gap = 0;
      } else {
        ++gap;
      }
    }
    runs.push_back({i, end});
    i = end;
  }
  return runs;
}

// A long line that something drawn over it breaks (a callout box filled white on the frame)
// is one line: long pieces are joined across short breaks.
void join_broken(std::vector<Run>& runs, int length) {
  const int piece = int(kLongPiece * length), bridge = int(kLongBreak * length);
  const int least = int(kLeastPiece * length);
  std::vector<Run> joined;
  long sizeable = -1;  // the last run in joined at least `least` long
  for (const Run& r : runs) {
    const int b = r.end - r.begin;
    if (sizeable >= 0 && b >= least) {
      Run& last = joined[size_t(sizeable)];
      const int a = last.end - last.begin;
      // What lies in the break (the box's own lines and letters) joins the line too.
      if (std::max(a, b) >= piece && r.begin - last.end <= bridge) {
        last.end = r.end;
        joined.resize(size_t(sizeable) + 1);
        continue;
      }
    }
    joined.push_back(r);
    if (b >= least) sizeable = long(joined.size()) - 1;
  }
  runs = std::move(joined);
}

// Marks the ruled lines along one row or column; mark(i, long) records a line pixel.
template <typename Ink, typename Mark>
void mark_runs(int length, int min_length, int long_length, Ink at, Mark mark) {
  std::vector<Run> runs = runs_of(length, at);
  join_broken(runs, length);
  for (const Run& r : runs)
    if (r.end - r.begin >= min_length)
      for (int j = r.begin; j < r.end; ++j) mark(j, r.end - r.begin >= long_length);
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
        w, min_length, int(kLongShare * w), [&](int x) { return sheet.at(x, y); },
        [&](int x, bool is_long) {
          lines.mask[static_cast<size_t>(y) * w + x] |=
              RuledLines::kRuled | (is_long ? RuledLines::kLongAcross : 0);
        });
  for (int x = 0; x < w; ++x)
    mark_runs(
        h, min_length, int(kLongShare * h), [&](int y) { return sheet.at(x, y); },
        [&](int y, bool is_long) {
          lines.mask[static_cast<size_t>(y) * w + x] |=
              RuledLines::kRuled | (is_long ? RuledLines::kLongDown : 0);
        });
  return lines;
}

}  // namespace redact

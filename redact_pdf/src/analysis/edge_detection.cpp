/*
 * Collects long near-vertical segments from the right part of a page and picks the leftmost column
 * of them that covers enough of the page's height. Segments are fed in one by one and grouped by
 * rounded x. The result is read once all are in, since the pieces of a broken line count together.
 */
#include "edge_detection.h"

#include <algorithm>
#include <cmath>


namespace redact {

namespace {
constexpr double kMaxHorizontalDrift = 2.0;
constexpr double kMinHeightFraction = 0.02;
constexpr double kRangeStart = 0.78, kRangeEnd = 0.985;
constexpr double kBucketWidth = 3.0;
constexpr double kBridge = 2.0;
constexpr double kMinCoverageFraction = 0.55;
constexpr double kMinStripFraction = 0.03;
constexpr double kTopMarginFraction = 0.01;
}  // namespace

long bucket_key(double mid_x) {
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<long>(std::nearbyint(mid_x / kBucketWidth));
}

double merged_coverage(std::vector<Span>& spans) {
  if (spans.empty()) return 0;
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
  });
  double coverage = 0;
  double run_top = spans[0].top, run_bottom = spans[0].bottom;
  for (size_t i = 1; i < spans.size(); ++i) {
    // The gap is measured from the lowest bottom so far, and a bridged gap counts as covered: 10
    // to 50, 20 to 30 and 52 to 80 give one run of 70.
    if (spans[i].top <= run_bottom + kBridge) {
      run_bottom = std::max(run_bottom, spans[i].bottom);
    } else {
      coverage += run_bottom - run_top;
      run_top = spans[i].top;
      run_bottom = spans[i].bottom;
    }
  }
  return coverage + (run_bottom - run_top);
}

void EdgeDetector::consider(fz_point pa, fz_point pb) {
  const fz_point a = g_.to_visible(pa), b = g_.to_visible(pb);
  // Under huge matrices a point overflows: it stands on no page and bounds no title block.
  for (float v : {a.x, a.y, b.x, b.y})
    if (!std::isfinite(v)) return;
  const double W = g_.W, H = g_.H;
  if (std::fabs(double(a.x) - b.x) > kMaxHorizontalDrift) return;
  if (std::fabs(double(a.y) - b.y) < kMinHeightFraction * H) return;
  const double mid_x = (double(a.x) + b.x) / 2;
  if (mid_x < kRangeStart * W || mid_x > kRangeEnd * W) return;
  // A mid x of 700 gives key 233, which result() turns back into x 699.
  buckets_[bucket_key(mid_x)].push_back({std::min<double>(a.y, b.y), std::max<double>(a.y, b.y)});
}

std::optional<StripEdge> EdgeDetector::result() {
  const double W = g_.W, H = g_.H;
  // std::map iterates keys in ascending order, so candidates come in ascending x.
  for (auto& [key, spans] : buckets_) {
    if (merged_coverage(spans) < kMinCoverageFraction * H) continue;
    const double x = key * kBucketWidth;
    if (W - x < kMinStripFraction * W) continue;
    // merged_coverage has sorted the spans, so the front one holds the column's highest point; the
    // margin above it stops at the page's top.
    return StripEdge{x, std::max(0.0, spans.front().top - kTopMarginFraction * H)};
  }
  return std::nullopt;
}

}  // namespace redact

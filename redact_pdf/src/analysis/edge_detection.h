#pragma once
// Finds the title block's left boundary from the page's near-vertical segments.
#include <mupdf/fitz.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "page_geometry.h"

namespace redact {

struct StripEdge {
  double edge;  // visible x
  double top;   // visible y
};

// Bucket key of a mid x: mid x / 3 rounded to nearest, halves to even.
long bucket_key(double mid_x);

struct Span {
  double top, bottom;
};
// Merged vertical coverage of spans, bridging gaps of up to 2 points. Sorts spans.
double merged_coverage(std::vector<Span>& spans);

class EdgeDetector {
 public:
  explicit EdgeDetector(const PageGeometry& geometry) : g_(geometry) {}
  // One segment, end points in page space.
  void consider(fz_point a, fz_point b);
  std::optional<StripEdge> result();

 private:
  const PageGeometry& g_;
  std::map<long, std::vector<Span>> buckets_;
};

}  // namespace redact

#pragma once
// How well a page's black strip matches where its title block really is: the strip's
// description read back as rectangles, the title block's black share in a render of the copy,
// and the drawing's ink the strip takes outside the title block and identity boxes.
#include <string>
#include <vector>

#include "second_reader.h"

namespace fixture {

// A rectangle in fractions of the displayed page (after /Rotate), top-left origin.
struct FractionBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const FractionBox&) const = default;
};

// The descriptions of each page in a result's strip text ("auto 0.885 y0.02; fallback 0.86").
// None for "none" or an empty text.
std::vector<std::string> page_strip_descriptions(const std::string& strip);

// What one page's description covers: "auto E yT" (x >= E, y >= T), "fallback F" and
// "fixed F" (x >= F, full height; "fallback F implausible E" names the edge refused),
// "block x0 y0 x1 y1" repeated, "block auto E yT" and "block fallback F", each perhaps
// followed by "mark x0 y0 x1 y1" groups. Throws
// std::invalid_argument for any other text.
std::vector<FractionBox> covered_boxes(const std::string& description);

// A pixel counts as black below this value, as ink below the other (8-bit grey).
constexpr int kBlackBelow = 64;
constexpr int kInkBelow = 160;
// Truth regions grow by this share of the page's width and height before ink is counted, so
// that an edge placed a little off is not counted as lost drawing.
constexpr double kTruthSlack = 0.005;
// A title block counts as covered from this black share; a page as losing drawing past this
// share of its ink.
constexpr double kCoveredShare = 0.98;
constexpr double kInkLossLimit = 0.01;

// The black share of the union of the boxes; -1 when there are none.
double black_share(const GreyRaster& render, const std::vector<FractionBox>& region);

// Among the ink pixels of the source render outside every truth box (grown by kTruthSlack),
// the share inside the covered boxes; 0 when there is no such ink.
double ink_lost(const GreyRaster& source, const std::vector<FractionBox>& truth,
                const std::vector<FractionBox>& covered);

struct PageScore {
  double title_block_black = -1;  // -1: the page has no title block
  std::vector<double> identity_black;
  double ink_lost = 0;
};

PageScore score_page(const GreyRaster& source, const GreyRaster& copy,
                     const std::vector<FractionBox>& title_block,
                     const std::vector<FractionBox>& identity_boxes,
                     const std::vector<FractionBox>& covered);

// The counts a strip mode is judged by.
struct ScoreTotals {
  int pages = 0;
  int with_title_block = 0;
  int title_block_covered = 0;  // black share >= kCoveredShare
  int identity_boxes = 0;
  int identity_covered = 0;
  int losing_ink = 0;  // ink lost > kInkLossLimit
  void add(const PageScore& score);
};

}  // namespace fixture

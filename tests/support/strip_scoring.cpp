/*
 * Reads strip descriptions back into rectangles and measures them on grey renders: how black the
 * title block became, and how much drawing ink the strip took. page_strip_descriptions cuts a
 * result's text into pages, and covered_boxes parses one page's description with a Tokens cursor.
 * The boxes stay in fractions of the page until pixel_boxes lays them on a render, where
 * black_share and ink_lost count pixels. score_page joins these measures for a page, and
 * ScoreTotals::add holds them against the thresholds. A share of -1 means that there was nothing
 * to measure.
 */
#include "strip_scoring.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace fixture {

std::vector<std::string> page_strip_descriptions(const std::string& strip) {
  std::vector<std::string> pages;
  if (strip.empty() || strip == "none") return pages;
  size_t from = 0;
  for (;;) {
    // "auto 0.885 y0.02; fallback 0.86" has its separator at 16, so the first page is characters 0
    // to 15 and the next starts at 18.
    const size_t at = strip.find("; ", from);
    pages.push_back(strip.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return pages;
    from = at + 2;
  }
}

namespace {

class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {
    std::istringstream in(text);
    for (std::string t; in >> t;) tokens_.push_back(t);
  }
  bool done() const { return next_ == tokens_.size(); }
  // An empty string at the end lets callers compare with a keyword without checking done() first;
  // no token is itself empty.
  std::string peek() const { return done() ? std::string() : tokens_[next_]; }
  std::string word() {
    if (done()) fail();
    return tokens_[next_++];
  }
  // A fraction, optionally after a prefix such as "y".
  double fraction(const std::string& prefix = "") {
    const std::string t = word();
    if (t.rfind(prefix, 0) != 0) fail();
    size_t used = 0;
    double v = 0;
    try {
      v = std::stod(t.substr(prefix.size()), &used);
    } catch (const std::exception&) {
      fail();
    }
    // stod stops quietly at the first character it cannot use, so without the length check "0.5x"
    // would pass as 0.5. For "y0.02" the prefix takes 1 character and the number must use the
    // other 4.
    if (used != t.size() - prefix.size() || v < 0 || v > 1) fail();
    return v;
  }
  [[noreturn]] void fail() const {
    throw std::invalid_argument("not a strip description: \"" + text_ + "\"");
  }

 private:
  std::string text_;
  std::vector<std::string> tokens_;
  size_t next_ = 0;
};

FractionBox right_of(double edge, double top = 0) { return {edge, top, 1, 1}; }

// "auto E yT" and "fallback F" (perhaps "implausible E" after it) once the leading word is read;
// also what block mode falls back to.
FractionBox edge_band(const std::string& kind, Tokens& in) {
  if (kind == "auto") {
    // Read into a variable first: as two arguments of one call, the edge and the top could be read
    // in either order.
    const double edge = in.fraction();
    return right_of(edge, in.fraction("y"));
  }
  if (kind == "fixed") return right_of(in.fraction());
  if (kind == "fallback") {
    const FractionBox band = right_of(in.fraction());
    // The edge the rule found and refused, said after the band.
    if (in.peek() == "implausible") in.word(), in.fraction();
    return band;
  }
  in.fail();
}

}  // namespace

std::vector<FractionBox> covered_boxes(const std::string& description) {
  Tokens in(description);
  std::string kind = in.word();
  // Block mode that found nothing says so, then describes the band it fell back to, or "none".
  const bool nothing = kind == "block" && in.peek() == "none";
  // "block auto 0.9 y0.1" goes on as "auto", and "block none" yields no box of its own. In "block
  // 0.8 0.1 1 1" a number follows, so the kind stays "block" and group() reads the four fractions.
  if (kind == "block" && (in.peek() == "auto" || in.peek() == "fallback" || nothing))
    kind = in.word();
  std::vector<FractionBox> boxes;
  const auto group = [&] {
    // Braced lists are evaluated left to right.
    const FractionBox b{in.fraction(), in.fraction(), in.fraction(), in.fraction()};
    if (b.x1 <= b.x0 || b.y1 <= b.y0) in.fail();
    boxes.push_back(b);
  };
  if (nothing) {
  } else if (kind != "block") {
    boxes.push_back(edge_band(kind, in));
  } else {
    group();
    while (in.peek() == "block") in.word(), group();
  }
  // The marks found beyond the blocks, each its own group.
  while (in.peek() == "mark") in.word(), group();
  // Words left over make the whole description invalid, so a form this parser does not know is not
  // half read.
  if (!in.done()) in.fail();
  return boxes;
}

namespace {

// The pixel rectangle [x0, x1) x [y0, y1) whose pixel centres lie in the box.
struct PixelBox {
  int x0, y0, x1, y1;
};

PixelBox pixels_of(const FractionBox& b, const GreyRaster& r) {
  // Pixel x has its centre at x + 0.5, so an edge at 3.3 gives 3 (centre 3.5 is inside) and one at
  // 3.7 gives 4. Both ends round alike, so boxes that share an edge neither overlap nor leave a
  // gap. Clamping cuts off what growing pushed past the page.
  const auto at = [](double f, int n) { return std::clamp(int(f * n + 0.5), 0, n); };
  return {at(b.x0, r.width), at(b.y0, r.height), at(b.x1, r.width), at(b.y1, r.height)};
}

bool inside_any(const std::vector<PixelBox>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
  });
}

std::vector<PixelBox> pixel_boxes(const std::vector<FractionBox>& boxes, const GreyRaster& r,
                                  double grow = 0) {
  std::vector<PixelBox> out;
  for (const FractionBox& b : boxes)
    out.push_back(pixels_of({b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow}, r));
  return out;
}

unsigned char grey_at(const GreyRaster& r, int x, int y) {
  // Where char is signed, white (255) would read as -1 without the cast and count as black.
  return static_cast<unsigned char>(r.grey[size_t(y) * r.width + x]);
}

}  // namespace

double black_share(const GreyRaster& render, const std::vector<FractionBox>& region) {
  if (region.empty()) return -1;
  const std::vector<PixelBox> boxes = pixel_boxes(region, render);
  // Going through the page's pixels rather than box by box counts a pixel under two overlapping
  // boxes once.
  long all = 0, black = 0;
  for (int y = 0; y < render.height; ++y)
    for (int x = 0; x < render.width; ++x)
      if (inside_any(boxes, x, y)) {
        ++all;
        black += grey_at(render, x, y) < kBlackBelow;
      }
  // Boxes too thin to hold a pixel centre also give -1, which avoids dividing by zero.
  return all ? double(black) / double(all) : -1;
}

double ink_lost(const GreyRaster& source, const std::vector<FractionBox>& truth,
                const std::vector<FractionBox>& covered) {
  // Only the truth is grown: on a render 1500 pixels wide, a slack of 0.005 moves its left and
  // right edges out by 7.5 pixels. The strip is counted exactly as described.
  const std::vector<PixelBox> forgiven = pixel_boxes(truth, source, kTruthSlack);
  const std::vector<PixelBox> strip = pixel_boxes(covered, source);
  long ink = 0, lost = 0;
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      if (grey_at(source, x, y) < kInkBelow && !inside_any(forgiven, x, y)) {
        ++ink;
        lost += inside_any(strip, x, y);
      }
  return ink ? double(lost) / double(ink) : 0;
}

PageScore score_page(const GreyRaster& source, const GreyRaster& copy,
                     const std::vector<FractionBox>& title_block,
                     const std::vector<FractionBox>& identity_boxes,
                     const std::vector<FractionBox>& covered) {
  if (source.width != copy.width || source.height != copy.height)
    throw std::runtime_error("the copy's page is not the size of the source's");
  PageScore s;
  s.title_block_black = black_share(copy, title_block);
  // Each identity box gets its own share, so a missed one is not hidden by the others.
  for (const FractionBox& b : identity_boxes) s.identity_black.push_back(black_share(copy, {b}));
  std::vector<FractionBox> truth = title_block;
  truth.insert(truth.end(), identity_boxes.begin(), identity_boxes.end());
  s.ink_lost = ink_lost(source, truth, covered);
  return s;
}

void ScoreTotals::add(const PageScore& score) {
  ++pages;
  // A page without a title block (-1) counts in pages but not in with_title_block.
  if (score.title_block_black >= 0) {
    ++with_title_block;
    title_block_covered += score.title_block_black >= kCoveredShare;
  }
  for (double b : score.identity_black) {
    ++identity_boxes;
    identity_covered += b >= kCoveredShare;
  }
  losing_ink += score.ink_lost > kInkLossLimit;
}

}  // namespace fixture

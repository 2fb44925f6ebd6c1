#pragma once
// Compares two renders of one page outside the areas a redaction painted black.
#include <string>
#include <vector>

#include "second_reader.h"

namespace fixture {

// One flag per pixel of a render.
class PixelMask {
 public:
  PixelMask(int width, int height) : width_(width), height_(height), on_(size_t(width) * height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  bool at(int x, int y) const { return on_[size_t(y) * width_ + x] != 0; }
  bool none() const;
  void set(int x, int y) { on_[size_t(y) * width_ + x] = 1; }
  // Sets every pixel a box (in pixels) touches, clipped to the mask.
  void fill(const Box& box);
  // True when some pixel the box touches is set.
  bool touches(const Box& box) const;
  // The mask with every set pixel widened to the square of that radius around it.
  PixelMask grown(int radius) const;

 private:
  int width_, height_;
  std::vector<unsigned char> on_;
};

// The pixels that turned black: near-black in the copy, not near-black in the source. The two
// renders must be of one size.
PixelMask painted_black(const Raster& source, const Raster& copy);

// The pixels where two renders differ at all.
PixelMask differing(const Raster& a, const Raster& b);

// Pixels outside the exempt mask that one render has and the other lacks: a pixel of either
// render whose colour (every channel within the tolerance) the other render has at no pixel of
// its 3 x 3 neighbourhood. The slack of one pixel is for edges poppler snaps to whole pixels
// (thin lines, stroke adjustment), which jump a pixel when a coordinate moves by a millionth.
PixelMask changes_outside(const Raster& source, const Raster& copy, const PixelMask& exempt,
                          int tolerance);

// The changes that a second comparison of the page, at `scale` times the resolution, confirms:
// it has a change where the pixel lands, give or take one of its pixels. A pixel snapped the
// other way at one resolution seldom is at another; a lost glyph or a greyed line is at every.
PixelMask confirmed(const PixelMask& changes, const PixelMask& other, double scale);

// Where the set pixels of a mask are.
struct Difference {
  struct Area {
    long pixels = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bounding box, inclusive
    int example_x = 0, example_y = 0;      // its first set pixel
    void add(int x, int y);
  };
  Area all;
  std::vector<Area> tiles;  // the whole page cut into tiles, those with pixels, most first
};
Difference tally(const PixelMask& changes);

// "12 pixels in x 40..52, y 100..131; most in: 9 in x 40..45, y 100..120 (40,100: 0,0,0 ->
// 255,255,255), ..." for a developer to find them.
std::string describe(const Difference& d, const Raster& source, const Raster& copy);

}  // namespace fixture

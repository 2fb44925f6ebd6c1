#pragma once
// A rendered page or a part of it, one byte of grey per pixel, rows without padding: plain data
// that can go to any thread, unlike a MuPDF pixmap.
#include <vector>

namespace redact {

struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // width * height, 255 is white
};

// The image turned a quarter clockwise: a label that reads from bottom to top stands upright.
GreyImage turned_clockwise(const GreyImage& image);

}  // namespace redact

#pragma once
// One connected area of a sheet's pixels, labelled from a pixel in it: the flood fill that the
// sheet's areas and its ink's marks are both found with.
#include <cstddef>
#include <vector>

namespace redact {

enum class Neighbours { four, eight };

// Gives `id` to every pixel joined to `start` through pixels that `belongs(i)` admits and that
// `label` holds as -1 (not yet labelled), and calls `visit(i)` once for each, `start` too.
// `stack` is scratch space, passed in so that a whole sheet's fills share one.
template <typename Belongs, typename Visit>
void label_area(int width, int height, size_t start, int id, Neighbours neighbours,
                std::vector<int>& label, std::vector<size_t>& stack, Belongs belongs,
                Visit visit) {
  const auto take = [&](size_t j) {
    if (label[j] != -1 || !belongs(j)) return;
    label[j] = id;
    stack.push_back(j);
  };
  take(start);
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    visit(i);
    const int x = int(i % size_t(width)), y = int(i / size_t(width));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (neighbours == Neighbours::four && dx != 0 && dy != 0))
          continue;
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height) take(size_t(ny) * width + nx);
      }
  }
}

}  // namespace redact

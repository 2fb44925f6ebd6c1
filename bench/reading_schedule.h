#pragma once
// The least time a file's readings can take on the engine's threads, from Tesseract's time on
// each image: what the threads could give if the engine added nothing to the reading.
#include <utility>
#include <vector>

namespace bench {

// images: each page's two readings (upright, turned), in page order. `threads` page threads each
// take the next page and queue its two images; as many readers take the queued images in
// order. Returns when the last image is read.
double reading_makespan(const std::vector<std::pair<double, double>>& images, int threads);

}  // namespace bench

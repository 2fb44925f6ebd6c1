/*
 * Times a pool of threads that share one atomic index into the image list, each reading with a
 * Tesseract engine built for it beforehand.
 */
#include "parallel_floor.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tesseract_floor.h"

namespace bench {

double parallel_reading_seconds(const std::vector<const redact::GreyImage*>& images,
                                const std::string& languages, int threads, int dpi) {
  std::vector<std::unique_ptr<TesseractFloor>> readers;
  for (int i = 0; i < threads; ++i) readers.push_back(std::make_unique<TesseractFloor>(languages));
  std::atomic<size_t> next{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  for (auto& reader : readers)
    running.emplace_back([&, r = reader.get()] {
      // Fetch-and-increment gives each image to exactly one thread, and an index past the end
      // stops it. With 2 threads and 3 images, whichever finishes first takes the third.
      for (size_t i = next++; i < images.size(); i = next++) r->seconds_to_read(*images[i], dpi);
    });
  for (std::thread& thread : running) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench

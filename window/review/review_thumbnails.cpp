#include "review/review_thumbnails.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "common/handler_guard.h"
#include "common/page_render.h"
#include "inkveil/batch.h"
#include "main/batch_worker.h"

namespace inkveil {

namespace {
constexpr int kPollMs = 150;
}  // namespace

// What the thread and the window share: the images made, and the request to stop.
struct ThumbnailRenderer::Shared {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::mutex mutex;
  std::deque<std::pair<int, QImage>> rendered;
};

ThumbnailRenderer::ThumbnailRenderer(QObject* parent, std::string src, int count, int width,
                                     std::function<void(int, const QImage&)> show)
    : QObject(parent), shared_(std::make_shared<Shared>()), show_(std::move(show)), timer_(this) {
  start_background([shared = shared_, src = std::move(src), count, width] {
    try {
      PageFit fit;
      fit.width = width;
      render_pages(src, 0, count, fit, [&shared](int index, QImage image) {
        std::lock_guard lock(shared->mutex);
        shared->rendered.emplace_back(index, std::move(image));
        return !shared->stop.load();
      });
    } catch (...) {
      // The pages keep their numbers without pictures.
    }
    shared->finished = true;
  });
  connect(&timer_, &QTimer::timeout, this, [this] { take_rendered(); });
  timer_.start(kPollMs);
}

ThumbnailRenderer::~ThumbnailRenderer() { shared_->stop = true; }

void ThumbnailRenderer::take_rendered() {
  // Read before the images are taken: a thread that finished has posted all of them.
  const bool finished = shared_->finished.load();
  std::deque<std::pair<int, QImage>> taken;
  {
    std::lock_guard lock(shared_->mutex);
    taken.swap(shared_->rendered);
  }
  for (const auto& rendered : taken) guard([&] { show_(rendered.first, rendered.second); });
  if (finished) timer_.stop();
}

}  // namespace inkveil

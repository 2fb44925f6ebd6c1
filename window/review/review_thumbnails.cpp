/*
 * Renders the pages in order on one background thread and passes each picture through a mailbox to
 * the show callback. The destructor only raises a stop flag and does not wait, so the flag is
 * shared with the thread, which may outlive the object.
 */
#include "review/review_thumbnails.h"

#include <utility>

#include "common/background.h"
#include "common/mailbox.h"
#include "common/page_render.h"

namespace inkveil {

namespace {

struct Rendered {
  int page = 0;
  QImage image;
};

}  // namespace

ThumbnailRenderer::ThumbnailRenderer(QObject* parent, std::string src, int count, int width,
                                     std::function<void(int, const QImage&)> show)
    : QObject(parent), stop_(std::make_shared<std::atomic<bool>>(false)) {
  auto mailbox = Mailbox<Rendered>::open(
      this, [show = std::move(show)](Rendered rendered) { show(rendered.page, rendered.image); });
  start_background([mailbox, stop = stop_, src = std::move(src), count, width] {
    try {
      PageFit fit;
      fit.width = width;
      render_pages(src, 0, count, fit, [&](int index, QImage image) {
        mailbox->post(Rendered{index, std::move(image)});
        // The flag is read after the post, so the page in hand is still sent.
        return !stop->load();
      });
    } catch (...) {
      // The pages keep their numbers without pictures.
    }
  });
}

ThumbnailRenderer::~ThumbnailRenderer() { stop_->store(true); }

}  // namespace inkveil

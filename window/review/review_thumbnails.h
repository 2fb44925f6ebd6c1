#pragma once
// The review's page thumbnails, rendered on a background thread of their own so that a long
// file opens at once; each is handed to the window as it is ready.
#include <QImage>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace inkveil {

class ThumbnailRenderer : public QObject {
 public:
  // Renders pages 0 to count - 1 of src, each `width` pixels wide; show hears of each on the
  // window thread while this object lives. Throws std::system_error when no thread can be
  // started.
  ThumbnailRenderer(QObject* parent, std::string src, int count, int width,
                    std::function<void(int page, const QImage& image)> show);
  // Stops the thread after the page it is rendering.
  ~ThumbnailRenderer() override;

 private:
  std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace inkveil

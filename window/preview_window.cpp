#include "preview_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "inkveil/batch.h"
#include "inkveil/texts.h"
#include "page_render.h"
#include "utf8_path.h"

namespace inkveil {

namespace {

constexpr int kPaneMargin = 4;
constexpr int kBorder = 1;
// The width of a page when the screen has room for it.
constexpr double kPageWidth = 560.0;
// Below this a page says nothing; a screen that small gets a window larger than itself.
constexpr double kSmallestPage = 120.0;

QFont caption_font() { return QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold); }

// Two pages side by side with their captions, frames and borders within the screen's free
// area, less the frame the owner's window has, which the preview will have too.
PageBox page_box(const QWidget* owner, int caption_height) {
  PageBox box;
  box.pixel_ratio = owner->devicePixelRatioF();
  const QScreen* screen = owner->screen();
  if (!screen) return box;
  const QSize room = screen->availableGeometry().size() -
                     (owner->frameGeometry().size() - owner->geometry().size());
  const int chrome = 2 * (kPaneMargin + kBorder);
  box.width = std::clamp(room.width() / 2.0 - chrome, kSmallestPage, kPageWidth);
  box.height =
      std::max(static_cast<double>(room.height() - chrome - caption_height), kSmallestPage);
  return box;
}

void add_pane(QWidget* window, QLabel* title, const QImage& image) {
  auto* pane = new QFrame(window);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
  column->setSpacing(0);

  title->setParent(pane);
  column->addWidget(title);

  auto* picture = new QLabel(pane);
  picture->setObjectName(QStringLiteral("page_image"));
  picture->setFrameStyle(QFrame::Box | QFrame::Plain);
  picture->setLineWidth(kBorder);
  picture->setPixmap(QPixmap::fromImage(image));
  column->addWidget(picture);

  window->layout()->addWidget(pane);
}

// A window the size of the screen may open centred on its owner, partly off the screen.
void keep_on_screen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  QRect frame = window->frameGeometry();
  if (room.contains(frame)) return;
  frame.moveRight(std::min(frame.right(), room.right()));
  frame.moveBottom(std::min(frame.bottom(), room.bottom()));
  frame.moveLeft(std::max(frame.left(), room.left()));
  frame.moveTop(std::max(frame.top(), room.top()));
  window->move(frame.topLeft());
}

}  // namespace

QWidget* open_preview(QWidget* owner, const redact::Result& record) {
  // This thread's own context: a running batch uses MuPDF on the worker at the same time.
  std::optional<redact::Context> context;
  try {
    context.emplace(engine());
  } catch (...) {
    return nullptr;
  }

  auto* window = new QWidget(owner, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QString::fromStdString(path_text(utf8_path(record.dst).filename())));
  auto* row = new QHBoxLayout(window);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  const std::pair<const std::string*, const char*> sides[] = {{&record.src, "orig"},
                                                              {&record.dst, "mask"}};
  try {
    std::optional<PageBox> box;
    for (const auto& [path, caption_key] : sides) {
      auto title = std::make_unique<QLabel>(QString::fromStdString(t(caption_key)));
      title->setFont(caption_font());
      if (!box) box = page_box(owner, title->sizeHint().height());
      const QImage page = render_first_page(*context, *path, *box);
      add_pane(window, title.release(), page);
    }
  } catch (...) {
    // Silent: the window keeps the panes that were made.
  }
  window->show();
  keep_on_screen(window);
  return window;
}

}  // namespace inkveil

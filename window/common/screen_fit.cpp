#include "common/screen_fit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "common/handler_guard.h"

namespace inkveil {

namespace {

// A window of another window opens centred over it, as the desktop's dialogs do.
void place_over_owner(QWidget* window) {
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible() || window->testAttribute(Qt::WA_Moved)) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(owner->frameGeometry().center());
  window->move(frame.topLeft());
}

class FitOnShow : public QObject {
 public:
  explicit FitOnShow(QWidget* window) : QObject(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    guard([this, window = static_cast<QWidget*>(watched)] {
      // Only the first time: shown again, a window stays where the user left it.
      if (!placed_) place_over_owner(window);
      placed_ = true;
      fit_to_screen(window);
    });
    return false;
  }

 private:
  bool placed_ = false;
};

}  // namespace

void fit_to_screen(QWidget* window) {
  const QScreen* where = window->screen();
  if (!where) return;
  const QRect room = where->availableGeometry();
  // The frame is known once the window is shown; until then the window alone must fit.
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  const QSize most = room.size() - frame;
  const QSize needed = window->layout() ? window->layout()->totalMinimumSize()
                                        : window->minimumSizeHint().expandedTo(QSize(0, 0));
  window->setMinimumSize(window->minimumSize().boundedTo(most).expandedTo(needed));
  window->resize(window->size().boundedTo(most).expandedTo(window->minimumSize()));
  if (!window->isVisible() || room.contains(window->frameGeometry())) return;
  QRect placed = window->frameGeometry();
  placed.moveRight(std::min(placed.right(), room.right()));
  placed.moveBottom(std::min(placed.bottom(), room.bottom()));
  placed.moveLeft(std::max(placed.left(), room.left()));
  placed.moveTop(std::max(placed.top(), room.top()));
  window->move(placed.topLeft());
}

void keep_fitted(QWidget* window) {
  window->installEventFilter(new FitOnShow(window));
  fit_to_screen(window);
}

}  // namespace inkveil

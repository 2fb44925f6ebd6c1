// The review's keys: pages, zoom, rejecting, deleting, undoing, applying and closing.
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <functional>
#include <utility>

#include "common/handler_guard.h"
#include "review/page_view.h"
#include "review/review_window.h"

namespace inkveil {

namespace {

// Space in the hit list rejects or restores its hit, as in the page.
class SpaceToggles : public QObject {
 public:
  SpaceToggles(QObject* parent, std::function<void()> toggle)
      : QObject(parent), toggle_(std::move(toggle)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
      return false;
    guard(toggle_);
    return true;
  }

 private:
  std::function<void()> toggle_;
};

}  // namespace

void ReviewWindow::add_keys() {
  w_.hits->installEventFilter(new SpaceToggles(this, [this] { toggle_selected_hit(); }));
  const auto key = [this](const QKeySequence& sequence, std::function<void()> action) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, [action] { guard(action); });
  };
  key(Qt::Key_PageDown, [this] { turn_to_page(page_ + 1); });
  key(Qt::Key_PageUp, [this] { turn_to_page(page_ - 1); });
  for (const QKeySequence& in : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::Key_Plus),
                                 QKeySequence(Qt::Key_Equal)})
    key(in, [this] { w_.view->zoom_by(kZoomStep); });
  for (const QKeySequence& out : {QKeySequence(QKeySequence::ZoomOut), QKeySequence(Qt::Key_Minus)})
    key(out, [this] { w_.view->zoom_by(1 / kZoomStep); });
  for (const QKeySequence& fit : {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::Key_0)})
    key(fit, [this] { w_.view->fit(); });
  key(Qt::Key_Delete, [this] {
    if (w_.view->selection().added >= 0 || w_.view->selection().strip >= 0) {
      delete_selected_box();
    } else {
      toggle_selected_hit();
    }
  });
  // Enter presses the focused button, and applies everywhere else.
  for (const QKeySequence& enter : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    key(enter, [this] {
      auto* button = qobject_cast<QPushButton*>(focusWidget());
      if (button && button != w_.apply) {
        button->click();
      } else {
        apply();
      }
    });
  }
  key(Qt::Key_Escape, [this] { close(); });
  key(QKeySequence::Undo, [this] { undo(); });
  // Ctrl+Shift+Z on every system, besides the system's own (Ctrl+Y on Windows); one shortcut
  // a key, since two on the same key would both stay silent.
  const QKeySequence system_redo(QKeySequence::Redo);
  const QKeySequence shift_z(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  key(shift_z, [this] { redo(); });
  if (!system_redo.isEmpty() && system_redo != shift_z) key(system_redo, [this] { redo(); });
}

}  // namespace inkveil

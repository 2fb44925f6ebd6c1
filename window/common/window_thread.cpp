#include "common/window_thread.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

#include "common/handler_guard.h"

namespace inkveil {

namespace {

std::mutex& handover_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void run_on_thread_of(QObject* context, std::function<void()> call) {
  // The call is copied into Qt's event under the lock, and read on the other side only after
  // taking it.
  const std::scoped_lock posting(handover_lock());
  QMetaObject::invokeMethod(
      context,
      [call = std::move(call)] {
        { const std::scoped_lock received(handover_lock()); }
        guard(call);
      },
      Qt::QueuedConnection);
}

}  // namespace inkveil

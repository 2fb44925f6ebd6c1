#pragma once
// Values handed from background threads to the window thread, in the order posted. A post wakes
// the window's event loop with one queued call, which hands on every value waiting: nothing
// polls, and the values cross under the mailbox's own lock, which the thread checker sees.
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "common/handler_guard.h"
#include "common/window_thread.h"

namespace inkveil {

template <typename Event>
class Mailbox : public std::enable_shared_from_this<Mailbox<Event>> {
 public:
  // Made on the thread of `owner`. `take` hears each value there, one at a time, while owner
  // lives; what is posted after owner went, or was not taken yet, is dropped.
  static std::shared_ptr<Mailbox> open(QObject* owner, std::function<void(Event)> take) {
    std::shared_ptr<Mailbox> box(new Mailbox(owner, std::move(take)));
    box->closing_ = QObject::connect(owner, &QObject::destroyed, [weak = std::weak_ptr(box)] {
      if (const auto box = weak.lock()) box->close();
    });
    return box;
  }

  // On whichever thread lets the mailbox go last.
  ~Mailbox() { QObject::disconnect(closing_); }

  // Any thread; never waits for the window.
  void post(Event event) {
    const std::scoped_lock lock(mutex_);
    if (!owner_) return;
    waiting_.push_back(std::move(event));
    if (wake_pending_) return;
    wake_pending_ = true;
    run_on_thread_of(owner_, [self = this->shared_from_this()] { self->hand_on(); });
  }

 private:
  Mailbox(QObject* owner, std::function<void(Event)> take)
      : owner_(owner), take_(std::move(take)) {}

  void close() {
    const std::scoped_lock lock(mutex_);
    owner_ = nullptr;
    waiting_.clear();
  }

  // On the owner's thread. A value taken may show a box whose event loop runs meanwhile: the
  // values after it wait for the box, since no other call is asked for while this one runs.
  void hand_on() {
    for (;;) {
      std::optional<Event> next;
      {
        const std::scoped_lock lock(mutex_);
        if (!owner_ || waiting_.empty()) {
          wake_pending_ = false;
          return;
        }
        next.emplace(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      guard([&] { take_(std::move(*next)); });
    }
  }

  std::mutex mutex_;
  QObject* owner_;  // null once the owner is gone
  std::deque<Event> waiting_;
  bool wake_pending_ = false;
  const std::function<void(Event)> take_;  // called on the owner's thread only
  QMetaObject::Connection closing_;
};

}  // namespace inkveil

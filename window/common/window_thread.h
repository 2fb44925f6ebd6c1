#pragma once
// The one way from a background thread onto the window thread.
#include <functional>

class QObject;

namespace inkveil {

// Runs `call` on the thread of `context` once its event loop gets to it, guarded as a handler;
// nothing when context is destroyed first. Any thread may ask, also before the loop runs.
//
// Qt's event queue is not built for ThreadSanitizer, so the hand-over is also made under a lock
// of our own that the queued call takes before it reads what it carries: the thread checker
// sees every value that crosses. A call dropped with its context is destroyed without that
// lock, so what must reach the window is better handed through a lock of its own too (Mailbox).
void run_on_thread_of(QObject* context, std::function<void()> call);

}  // namespace inkveil

#pragma once
// A lock for very short critical sections taken very often from several threads.
//
// MuPDF takes its allocation lock around every malloc and free of every context. With a sleeping
// mutex, workers on their own documents spend much of their time waking each other up; spinning
// a moment first keeps them running, and yielding after a while keeps a long wait cheap.
#include <atomic>
#include <thread>

namespace redact {

class SpinLock {
 public:
  void lock() noexcept {
    int spins = 0;
    while (locked_.exchange(true, std::memory_order_acquire)) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins < 100) {
          pause();
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<bool> locked_{false};
};

}  // namespace redact

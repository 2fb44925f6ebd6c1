/*
 * Runs bodies on detached threads, counting each from before its thread starts until its body
 * returns, so background_running() leaves no gap between.
 */
#include "common/background.h"

#include <atomic>
#include <thread>
#include <utility>

namespace inkveil {

namespace {
std::atomic<int> running_bodies{0};
}  // namespace

void start_background(std::function<void()> body) {
  ++running_bodies;
  try {
    std::thread([body = std::move(body)] {
      body();
      --running_bodies;
    }).detach();
  } catch (...) {
    --running_bodies;
    throw;
  }
}

bool background_running() { return running_bodies.load() > 0; }

}  // namespace inkveil

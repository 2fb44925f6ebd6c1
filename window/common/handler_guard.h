#pragma once
// Every window command and event runs through guard(): a failure ends that handler only,
// and no exception ever unwinds into Qt's event loop.
#include <utility>

namespace inkveil {

template <typename Fn>
void guard(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
  }
}

}  // namespace inkveil

#include "library_messages.h"

#include <leptonica/allheaders.h>

#include <algorithm>

namespace redact {

namespace {

thread_local LibraryMessages* current = nullptr;

void from_leptonica(const char* text) { keep_library_message(text); }

}  // namespace

void keep_library_message(const char* text) {
  if (!current || !text) return;
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (!message.empty()) current->add(std::move(message));
}

LibraryMessages::Scope::Scope(LibraryMessages& into) : previous_(current) {
  // Leptonica has one handler for the whole process; it is set once, and then sends each
  // message to its thread's collector.
  static std::once_flag routed;
  std::call_once(routed, [] { leptSetStderrHandler(from_leptonica); });
  current = &into;
}

LibraryMessages::Scope::~Scope() { current = previous_; }

void LibraryMessages::add(std::string message) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (kept_.size() < kKept && std::find(kept_.begin(), kept_.end(), message) == kept_.end())
    kept_.push_back(std::move(message));
}

std::vector<std::string> LibraryMessages::messages() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return kept_;
}

}  // namespace redact

#pragma once
// The failures of the platform layer beside std::filesystem::filesystem_error, which file calls
// throw: a child program that cannot be started or watched, and a stop asked for. The engine's
// own failures are kinds of Error, so that callers catch both alike.
#include <stdexcept>

namespace redact::platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* kind() const noexcept { return "Error"; }
};

// A stop was asked for while a child ran: the child was ended and what it wrote was dropped.
class Stopped : public Error {
 public:
  Stopped() : Error("stopped before this file was finished") {}
  const char* kind() const noexcept override { return "Stopped"; }
};

}  // namespace redact::platform

#pragma once
// One bounded HTTP(S) GET for the update check, run on the calling thread's own event loop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QEventLoop;

namespace inkveil {

inline constexpr int UPDATE_WAIT_MS = 5000;                 // connecting, and each wait for data
inline constexpr std::int64_t UPDATE_BODY_LIMIT = 1 << 20;  // bytes

// Told of the event loop before it runs (returning false skips the fetch) and with nullptr once
// it has ended, so that another thread can end the loop early.
using LoopWatch = std::function<bool(QEventLoop* loop)>;

// The body of a successful (2xx) reply to a GET of an http or https address; nothing on any
// failure, including a loop ended from outside. Certificates and host names are verified against
// the system's trusted certificates; redirects are followed, never from https to http.
std::optional<std::string> http_get(const std::string& address, const LoopWatch& watch);

}  // namespace inkveil

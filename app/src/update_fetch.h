#pragma once
// One bounded HTTP(S) GET for the update check, run on the calling thread's own event loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QEventLoop;

namespace inkveil {

inline constexpr int UPDATE_WAIT_MS = 5000;                 // connecting, and each wait for data
inline constexpr std::int64_t UPDATE_BODY_LIMIT = 1 << 20;  // bytes
// The whole fetch, however the server paces it: a server sending a byte now and then would
// otherwise hold the update thread for ever.
inline constexpr std::chrono::milliseconds UPDATE_DEADLINE{20000};

// Told of the event loop before it runs (returning false skips the fetch) and with nullptr once
// it has ended, so that another thread can end the loop early.
using LoopWatch = std::function<bool(QEventLoop* loop)>;

// The body of a successful (2xx) reply to a GET of an http or https address; nothing on any
// failure, including a loop ended from outside. Certificates and host names are verified against
// the system's trusted certificates; redirects are followed, never from https to http. A reply
// not finished within `deadline` is given up.
std::optional<std::string> http_get(const std::string& address, const LoopWatch& watch,
                                    std::chrono::milliseconds deadline = UPDATE_DEADLINE);

}  // namespace inkveil

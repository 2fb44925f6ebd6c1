#pragma once
// The window's background threads: detached, as a daemon's, and counted so that the program
// can let them finish their file before it ends.
#include <functional>

namespace inkveil {

// Starts one detached thread that runs body, counted by background_running() until body
// returns; body must let nothing escape. Throws std::system_error when no thread can be started.
void start_background(std::function<void()> body);

// True while any background body has not yet returned.
bool background_running();

}  // namespace inkveil

#pragma once
// What the figures were measured on: processor, cores, memory, build.
#include <string>

namespace bench {

std::string machine_summary();

// Other work on the machine slows every figure down; the first /proc/loadavg number tells.
std::string load_average();

}  // namespace bench

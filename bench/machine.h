#pragma once
// What the figures were measured on: processor, cores, memory, build.
#include <string>

namespace bench {

std::string machine_summary();

}  // namespace bench

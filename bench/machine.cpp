/*
 * Gathers one line of text about the machine and the build from /proc, uname, the clock and
 * compile-time macros. A /proc file or key that is not there becomes "unknown" rather than an
 * error, so the benchmark can still start.
 */
#include "machine.h"

#include <mupdf/fitz.h>
#include <sys/utsname.h>

#include <ctime>
#include <fstream>
#include <thread>

namespace bench {

namespace {

// The value of the first "key: value" line of a /proc file that starts with key.
std::string proc_value(const char* file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // Only the start of the line has to match: "model name : X" gives "X", and of several such
    // lines the first is taken.
    if (line.rfind(key, 0) != 0) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "unknown";
}

}  // namespace

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one_minute;
  in >> one_minute;
  return one_minute.empty() ? "unknown" : one_minute;
}

std::string machine_summary() {
  // Zeroed, so the fields read as empty strings if uname fails.
  utsname u{};
  uname(&u);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return std::string("Machine: ") + proc_value("/proc/cpuinfo", "model name") + ", " +
         std::to_string(std::thread::hardware_concurrency()) + " logical cores, " +
         proc_value("/proc/meminfo", "MemTotal") + " memory; " + u.sysname + " " + u.release +
         "; g++ " + __VERSION__ + ", " + INKVEIL_BUILD_TYPE + " build; MuPDF " + FZ_VERSION +
         "; load average at start " + load_average() + "; " + date;
}

}  // namespace bench

#pragma once
// An engine record for the tests that hand one to the core or the window: the fields a test
// names, in the order a Result holds them, and every later field as a fresh Result has it.
#include <string>
#include <utility>
#include <vector>

#include "redact_pdf/result.h"

namespace fixture {

inline redact::Result record(std::string src, std::string dst, std::string strip,
                             std::vector<std::pair<std::string, int>> hits,
                             std::vector<std::string> leaked, bool ok,
                             std::vector<std::string> notices = {}) {
  redact::Result r;
  r.src = std::move(src);
  r.dst = std::move(dst);
  r.strip = std::move(strip);
  r.hits = std::move(hits);
  r.leaked = std::move(leaked);
  r.ok = ok;
  r.notices = std::move(notices);
  return r;
}

}  // namespace fixture

#pragma once
#include <string>
#include <utility>
#include <vector>

namespace redact {

// The outcome of one file.
struct Result {
  std::string src;  // the source path exactly as passed
  std::string dst;  // the output path; empty in an error record
  std::string strip;
  std::vector<std::pair<std::string, int>> hits;  // in order of each term's first hit
  std::vector<std::string> leaked;                // sorted by code point
  bool ok = false;

  bool operator==(const Result&) const = default;
};

}  // namespace redact

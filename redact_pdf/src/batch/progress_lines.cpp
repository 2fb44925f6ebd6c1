/*
 * Joins chunks into lines and reports each line that reads as a step as soon as its newline
 * arrives.
 */
#include "progress_lines.h"

#include "worker_protocol.h"

namespace redact {

namespace {
// Longer than {"progress":[2147483647,2147483647]}, so a long reply is never copied here.
constexpr std::size_t kLongestStepLine = 64;
}  // namespace

void ProgressLines::feed(std::string_view chunk) {
  while (!chunk.empty()) {
    const std::size_t end = chunk.find('\n');
    const std::string_view piece = chunk.substr(0, end);
    if (!too_long_) {
      line_.append(piece);
      too_long_ = line_.size() > kLongestStepLine;
      if (too_long_) line_.clear();
    }
    // The line is unfinished: line_ and too_long_ carry it into the next chunk, and a last line
    // without a newline is never reported.
    if (end == std::string_view::npos) return;
    if (!too_long_) {
      if (const auto step = read_progress_line(line_)) report_(step->done, step->total);
    }
    line_.clear();
    too_long_ = false;
    chunk.remove_prefix(end + 1);
  }
}

}  // namespace redact

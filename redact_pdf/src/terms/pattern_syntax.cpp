#include "pattern_syntax.h"

#include <cstddef>

namespace redact {

namespace {

// The index just past the group opened at `open` (a '('), or the pattern's end.
std::size_t past_group(std::string_view p, std::size_t open) {
  int depth = 0;
  bool in_class = false;
  for (std::size_t i = open; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\') {
      ++i;  // the escaped character, whatever it is
    } else if (in_class) {
      in_class = c != ']';
    } else if (c == '[') {
      in_class = true;
      if (i + 1 < p.size() && p[i + 1] == ']') ++i;  // a ']' first in a class is a member
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return p.size();
}

bool starts_with_at(std::string_view p, std::size_t i, std::string_view what) {
  return p.substr(i, what.size()) == what;
}

}  // namespace

bool may_take_text(std::string_view p) {
  for (std::size_t i = 0; i < p.size();) {
    const char c = p[i];
    if (c == '(') {
      // A look-around asserts; what is inside it is never part of the match.
      if (starts_with_at(p, i, "(?=") || starts_with_at(p, i, "(?!") ||
          starts_with_at(p, i, "(?<=") || starts_with_at(p, i, "(?<!") ||
          starts_with_at(p, i, "(?#")) {
        i = past_group(p, i);
        continue;
      }
      // Other openers, flags and names among them, take nothing themselves.
      std::size_t at = i + 1;
      if (at < p.size() && p[at] == '?') {
        while (at < p.size() && p[at] != ':' && p[at] != ')' && p[at] != '>') ++at;
        if (at < p.size() && p[at] == '>' && starts_with_at(p, i, "(?>")) at = i + 2;
        ++at;
      }
      i = at;
      continue;
    }
    if (c == ')' || c == '|' || c == '^' || c == '$' || c == '?' || c == '*' || c == '+') {
      ++i;
      continue;
    }
    if (c == '{') {  // a repeat count
      while (i < p.size() && p[i] != '}') ++i;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < p.size()) {
      const char e = p[i + 1];
      if (e == 'b' || e == 'B' || e == 'A' || e == 'z' || e == 'Z' || e == 'G') {
        i += 2;
        continue;
      }
      if (e == 'Q') {  // quoted to \E: text when anything is quoted
        const std::size_t end = p.find("\\E", i + 2);
        if ((end == std::string_view::npos ? p.size() : end) > i + 2) return true;
        i = end == std::string_view::npos ? p.size() : end + 2;
        continue;
      }
      if (e == 'E') {
        i += 2;
        continue;
      }
    }
    return true;  // a character, a class, '.', or an escape that stands for one
  }
  return false;
}

}  // namespace redact

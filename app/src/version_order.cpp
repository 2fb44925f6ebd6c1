// Version order: pieces between points compared as whole numbers, from the left.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inkveil/update_check.h"
#include "redact_pdf/text.h"

namespace inkveil {
namespace {

// A whole number of any size: its sign and its digits without leading zeros.
struct Whole {
  bool negative = false;
  std::string digits;  // empty for zero
};

std::optional<Whole> read_whole(std::string_view piece) {
  if (!redact::text::is_valid_utf8(piece)) return std::nullopt;
  piece = redact::text::trim(piece);
  Whole w;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    w.negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::size_t first = piece.find_first_not_of('0');
  if (first == std::string_view::npos) return Whole{};  // zero, also "-0"
  w.digits = std::string(piece.substr(first));
  return w;
}

int compare(const Whole& a, const Whole& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  // Without leading zeros, the longer run of digits is the larger magnitude.
  int magnitude = a.digits.size() == b.digits.size() ? a.digits.compare(b.digits)
                                                     : (a.digits.size() < b.digits.size() ? -1 : 1);
  magnitude = (magnitude > 0) - (magnitude < 0);
  return a.negative ? -magnitude : magnitude;
}

std::optional<std::vector<Whole>> read_version(std::string_view text) {
  std::vector<Whole> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    auto piece = read_whole(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (!piece) return std::nullopt;
    pieces.push_back(std::move(*piece));
    if (dot == std::string_view::npos) return pieces;
    start = dot + 1;
  }
}

}  // namespace

bool version_newer(std::string_view announced, std::string_view current) {
  const auto a = read_version(announced);
  const auto c = read_version(current);
  if (!a || !c) return false;
  for (std::size_t i = 0; i < a->size() && i < c->size(); ++i) {
    const int order = compare((*a)[i], (*c)[i]);
    if (order != 0) return order > 0;
  }
  return a->size() > c->size();
}

}  // namespace inkveil

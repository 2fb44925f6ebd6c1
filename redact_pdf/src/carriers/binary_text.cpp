#include "binary_text.h"

#include <algorithm>

#include "binary_layout.h"
#include "carrier_text.h"

namespace redact {

namespace {

using Encoding = BinaryText::Encoding;

constexpr std::size_t kMinRun = 4;  // as the strings tool reads binary data
constexpr char32_t kFiller = 'x';

char32_t unit_at(std::string_view d, std::size_t at, Encoding e) {
  const auto hi = std::uint8_t(d[e == Encoding::Utf16BE ? at : at + 1]);
  const auto lo = std::uint8_t(d[e == Encoding::Utf16BE ? at + 1 : at]);
  return char32_t(hi) << 8 | lo;
}

// The characters of [begin, end), up to the first NUL; UTF-16 surrogate pairs are joined.
BinaryText read_text(std::string_view d, std::size_t begin, std::size_t end, Encoding e) {
  BinaryText t{e, {}};
  end = std::min(end, d.size());
  if (e == Encoding::Ascii) {
    for (std::size_t i = begin; i < end && d[i] != '\0'; ++i)
      t.chars.push_back({char32_t(std::uint8_t(d[i])), i, 1});
    return t;
  }
  for (std::size_t i = begin; i + 1 < end;) {
    char32_t c = unit_at(d, i, e);
    if (c == 0) break;
    std::uint8_t width = 2;
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < end) {
      const char32_t low = unit_at(d, i + 2, e);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        width = 4;
      }
    }
    t.chars.push_back({c, i, width});
    i += width;
  }
  return t;
}

bool is_ascii_text(std::uint8_t c) {
  return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

// UTF-16 units that make up text in the scripts a drawing is written in. CJK is left out: any
// two bytes of ASCII text read as one of its characters.
bool is_utf16_text(char32_t c) {
  if (c < 0x80) return is_ascii_text(std::uint8_t(c));
  // Latin with its combining marks, Greek, Cyrillic, Hebrew, Latin Extended Additional,
  // punctuation.
  return (c >= 0xA0 && c < 0x250) || (c >= 0x300 && c < 0x530) || (c >= 0x590 && c < 0x600) ||
         (c >= 0x1E00 && c < 0x1F00) || (c >= 0x2010 && c < 0x2030);
}

Encoding encoding_of(const BinaryLayout::Field& field) {
  return field.encoding == BinaryLayout::Encoding::Ascii ? Encoding::Ascii : Encoding::Utf16BE;
}

// Calls found(encoding, begin, end) for each run of at least kMinRun characters in the range:
// ASCII, and UTF-16 in both byte orders at both alignments.
template <typename Found>
void for_each_run(std::string_view d, ByteRange range, Found&& found) {
  range.end = std::min(range.end, d.size());
  if (range.begin >= range.end) return;
  std::size_t start = range.begin;
  for (std::size_t i = range.begin; i <= range.end; ++i) {
    if (i < range.end && is_ascii_text(std::uint8_t(d[i]))) continue;
    if (i - start >= kMinRun) found(Encoding::Ascii, start, i);
    start = i + 1;
  }
  for (const Encoding e : {Encoding::Utf16BE, Encoding::Utf16LE}) {
    for (std::size_t first = range.begin; first < range.begin + 2; ++first) {
      std::size_t run = first;
      std::size_t i = first;
      for (; i + 1 < range.end; i += 2) {
        if (is_utf16_text(unit_at(d, i, e))) continue;
        if (i - run >= 2 * kMinRun) found(e, run, i);
        run = i + 2;
      }
      if (i - run >= 2 * kMinRun) found(e, run, i);
    }
  }
}

// The characters as the data holds them now.
void reread(BinaryText& t, std::string_view d) {
  for (auto& c : t.chars) {
    if (t.encoding == Encoding::Ascii) {
      c.code_point = std::uint8_t(d[c.offset]);
    } else {
      const BinaryText fresh = read_text(d, c.offset, c.offset + c.width, t.encoding);
      c.code_point = fresh.chars.empty() ? 0 : fresh.chars.front().code_point;
    }
  }
}

void write_filler(std::string& d, BinaryText& t, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    BinaryText::Char& c = t.chars[i];
    for (std::size_t unit = 0; unit < c.width; unit += (t.encoding == Encoding::Ascii ? 1 : 2)) {
      const std::size_t at = c.offset + unit;
      if (t.encoding == Encoding::Ascii) {
        d[at] = char(kFiller);
      } else {
        d[at + (t.encoding == Encoding::Utf16BE ? 0 : 1)] = '\0';
        d[at + (t.encoding == Encoding::Utf16BE ? 1 : 0)] = char(kFiller);
      }
    }
    c.code_point = kFiller;
  }
}

// Text as the check reads it: markup (XMP in a JPEG, say) with its tags apart from its words.
std::string readable(std::string text) {
  return text.find('<') == std::string::npos ? text : markup_text(text);
}

bool holds_term(const CarrierTerms& terms, const BinaryText& t, std::size_t from, std::size_t to) {
  return terms.held_by(readable(t.utf8(from, to)));
}

// A stretch [from, to) of the text that holds a term, narrowed from both ends while it still
// holds one. Halving keeps the invariant that the stretch holds a term, so it ends on one.
std::pair<std::size_t, std::size_t> stretch_holding_term(const BinaryText& t,
                                                         const CarrierTerms& terms) {
  auto holds = [&](std::size_t from, std::size_t to) { return holds_term(terms, t, from, to); };
  std::size_t from = 0, to = t.chars.size();
  for (std::size_t outside = to; outside - from > 1;) {
    const std::size_t mid = from + (outside - from) / 2;
    (holds(mid, to) ? from : outside) = mid;
  }
  for (std::size_t outside = from; to - outside > 1;) {
    const std::size_t mid = outside + (to - outside) / 2;
    (holds(from, mid) ? to : outside) = mid;
  }
  return {from, to};
}

bool mask_text(std::string& d, BinaryText& t, const CarrierTerms& terms) {
  for (int round = 0; round < 256; ++round) {
    if (!holds_term(terms, t, 0, t.chars.size())) return true;
    const auto [from, to] = stretch_holding_term(t, terms);
    const bool all_filler = std::all_of(t.chars.begin() + from, t.chars.begin() + to,
                                        [](const auto& c) { return c.code_point == kFiller; });
    if (all_filler) return false;
    write_filler(d, t, from, to);
  }
  return false;
}

}  // namespace

std::string BinaryText::utf8(std::size_t from, std::size_t to) const {
  std::string out;
  for (std::size_t i = from; i < to && i < chars.size(); ++i) append_utf8(out, chars[i].code_point);
  return out;
}

std::vector<BinaryText> binary_texts(std::string_view data) {
  const BinaryLayout layout = binary_layout(data);
  std::vector<BinaryText> texts;
  auto add = [&](Encoding e, std::size_t begin, std::size_t end) {
    BinaryText t = read_text(data, begin, end, e);
    if (!t.chars.empty()) texts.push_back(std::move(t));
  };
  for (const auto& field : layout.fields)
    add(encoding_of(field), field.bytes.begin, field.bytes.end);
  for (const ByteRange& range : layout.free_text) for_each_run(data, range, add);
  return texts;
}

std::string binary_text_lines(std::string_view data) {
  // Straight to text: large data is not kept as characters with their offsets.
  const BinaryLayout layout = binary_layout(data);
  std::string out;
  auto add = [&](Encoding e, std::size_t begin, std::size_t end) {
    std::string line;
    if (e == Encoding::Ascii)
      line = data.substr(begin, end - begin);
    else
      for (std::size_t i = begin; i + 1 < end; i += 2) append_utf8(line, unit_at(data, i, e));
    out += readable(std::move(line));
    out += '\n';
  };
  for (const auto& field : layout.fields) {
    const BinaryText t = read_text(data, field.bytes.begin, field.bytes.end, encoding_of(field));
    out += readable(t.utf8(0, t.chars.size()));
    out += '\n';
  }
  for (const ByteRange& range : layout.free_text) for_each_run(data, range, add);
  return out;
}

bool mask_binary_text(std::string& data, const CarrierTerms& terms) {
  if (terms.empty() || !terms.held_by(binary_text_lines(data))) return true;
  bool clean = true;
  for (BinaryText& t : binary_texts(data)) {
    reread(t, data);
    clean &= mask_text(data, t, terms);
  }
  return clean && !terms.held_by(binary_text_lines(data));
}

}  // namespace redact

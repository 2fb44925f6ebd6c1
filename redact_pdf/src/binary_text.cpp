/*
 * Finds the text inside binary data and overwrites what holds a term in place, so the data keeps
 * its length. binary_texts reads the fields that binary_layout names in their own encoding, and
 * scans the free ranges for runs of ASCII and of both UTF-16 byte orders. Every character
 * remembers its offset and width, which lets write_filler go back to its bytes. mask_binary_text
 * checks, masks each text, then reads everything afresh to judge the outcome.
 */
#include "binary_text.h"

#include <algorithm>

#include "binary_layout.h"
#include "carrier_text.h"

namespace redact {

namespace {

using Encoding = BinaryText::Encoding;

constexpr std::size_t kMinRun = 4;  // as the strings tool reads binary data
constexpr char32_t kFiller = 'x';

// Needs at + 1 inside the data. The bytes 04 10 give 0x0410 in big-endian order and 0x1004 in
// little-endian order; the casts keep a byte above 0x7F from being sign-extended.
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
    // A high surrogate without its low half stays a two-byte character of its own. D83D DE00 joins
    // to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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
  return (c >= 0xA0 && c < 0x250) || (c >= 0x370 && c < 0x530) || (c >= 0x2010 && c < 0x2030);
}

// Runs under kMinRun characters are dropped. The clear gives the moved-from run a defined empty
// state, because the callers go on filling the same object.
void add_run(std::vector<BinaryText>& texts, BinaryText&& run) {
  if (run.chars.size() >= kMinRun) texts.push_back(std::move(run));
  run.chars.clear();
}

void read_ascii_runs(std::string_view d, ByteRange range, std::vector<BinaryText>& texts) {
  BinaryText run{Encoding::Ascii, {}};
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (is_ascii_text(std::uint8_t(d[i])))
      run.chars.push_back({char32_t(std::uint8_t(d[i])), i, 1});
    else
      add_run(texts, std::move(run));
  }
  add_run(texts, std::move(run));
}

void read_utf16_runs(std::string_view d, ByteRange range, Encoding e,
                     std::vector<BinaryText>& texts) {
  // UTF-16 text in free data may begin at an even or an odd offset, so both alignments are read.
  for (std::size_t start = range.begin; start < range.begin + 2; ++start) {
    BinaryText run{e, {}};
    for (std::size_t i = start; i + 1 < range.end; i += 2) {
      const char32_t c = unit_at(d, i, e);
      if (is_utf16_text(c))
        run.chars.push_back({c, i, 2});
      else
        add_run(texts, std::move(run));
    }
    add_run(texts, std::move(run));
  }
}

void read_runs(std::string_view d, const std::vector<ByteRange>& ranges,
               std::vector<BinaryText>& texts) {
  for (ByteRange range : ranges) {
    range.end = std::min(range.end, d.size());
    if (range.begin >= range.end) continue;
    read_ascii_runs(d, range, texts);
    read_utf16_runs(d, range, Encoding::Utf16BE, texts);
    read_utf16_runs(d, range, Encoding::Utf16LE, texts);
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
    // A surrogate pair takes two filler units in the data but stays one character in t, so the
    // indexes of t still hold.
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
  // The first loop moves from to the right, the second moves to to the left; outside marks a bound
  // known to fail. If only stretches covering [5, 8) of 16 characters hold a term, from goes 0, 4,
  // 5 and to goes 16, 10, 8.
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

// Masks one stretch a round. It gives up with false after 256 rounds, or when the stretch found is
// filler already, since a term made of x alone would be overwritten with itself again and again.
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
  for (const auto& field : layout.fields) {
    BinaryText t = read_text(
        data, field.bytes.begin, field.bytes.end,
        field.encoding == BinaryLayout::Encoding::Ascii ? Encoding::Ascii : Encoding::Utf16BE);
    if (!t.chars.empty()) texts.push_back(std::move(t));
  }
  read_runs(data, layout.free_text, texts);
  return texts;
}

std::string binary_text_lines(std::string_view data) {
  std::string out;
  for (const BinaryText& t : binary_texts(data)) {
    out += readable(t.utf8(0, t.chars.size()));
    out += '\n';
  }
  return out;
}

// Data with no term is left untouched and gives true. On false the data may already be partly
// masked.
bool mask_binary_text(std::string& data, const CarrierTerms& terms) {
  if (terms.empty() || !terms.held_by(binary_text_lines(data))) return true;
  bool clean = true;
  for (BinaryText& t : binary_texts(data)) {
    // An earlier text may have masked bytes this one shares, as free data is read in several
    // encodings, so the characters are refreshed first.
    reread(t, data);
    // The &= does not short-circuit, so the remaining texts are masked even after one has failed.
    clean &= mask_text(data, t, terms);
  }
  // Filler is text too and may lengthen a neighbouring short run to kMinRun, so the verdict comes
  // from a new reading of the data.
  return clean && !terms.held_by(binary_text_lines(data));
}

}  // namespace redact

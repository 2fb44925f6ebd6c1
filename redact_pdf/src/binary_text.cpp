#include "binary_text.h"

#include <algorithm>

#include "carrier_text.h"

namespace redact {

namespace {

using Encoding = BinaryText::Encoding;

constexpr std::size_t kMinRun = 4;  // as the strings tool reads binary data
constexpr char32_t kFiller = 'x';

struct Range {
  std::size_t begin, end;
};

std::uint32_t be32(std::string_view d, std::size_t at) {
  if (at > d.size() || d.size() - at < 4) return 0;
  return std::uint32_t(std::uint8_t(d[at])) << 24 | std::uint32_t(std::uint8_t(d[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(d[at + 2])) << 8 | std::uint32_t(std::uint8_t(d[at + 3]));
}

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

// An ICC profile: its header, its tag table and each tag's type fields are structure; the
// texts of its 'desc', 'text' and 'mluc' tags are read whole, however short.
bool read_icc_profile(std::string_view d, std::vector<BinaryText>& texts,
                      std::vector<Range>& structure) {
  if (d.size() < 132 || d.substr(36, 4) != "acsp") return false;
  const std::uint32_t count = be32(d, 128);
  const std::size_t table_end = 132 + std::size_t(std::min<std::uint32_t>(count, 4096)) * 12;
  structure.push_back({0, table_end});
  auto add = [&](std::size_t begin, std::size_t end, Encoding e) {
    if (begin >= d.size() || end <= begin) return;
    BinaryText t = read_text(d, begin, end, e);
    if (!t.chars.empty()) texts.push_back(std::move(t));
  };
  for (std::size_t entry = 132; entry + 12 <= std::min(table_end, d.size()); entry += 12) {
    const std::size_t at = be32(d, entry + 4), size = be32(d, entry + 8);
    if (at >= d.size() || size < 12 || size > d.size() - at) continue;
    const std::size_t end = at + size;
    const std::string_view type = d.substr(at, 4);
    structure.push_back({at, at + 8});
    if (type == "text") {
      add(at + 8, end, Encoding::Ascii);
    } else if (type == "desc") {
      // ASCII count and text, Unicode language, count and UTF-16BE text, Mac script text.
      const std::size_t ascii = be32(d, at + 8);
      structure.push_back({at + 8, at + 12});
      if (ascii > end - at - 12) continue;
      add(at + 12, at + 12 + ascii, Encoding::Ascii);
      const std::size_t unicode = at + 12 + ascii;
      if (end - unicode < 8) continue;
      const std::size_t units = be32(d, unicode + 4);
      structure.push_back({unicode, unicode + 8});
      if (units > (end - unicode - 8) / 2) continue;
      add(unicode + 8, unicode + 8 + units * 2, Encoding::Utf16BE);
      const std::size_t script = unicode + 8 + units * 2;
      if (end - script < 3) continue;
      structure.push_back({script, script + 3});
      add(script + 3, std::min(end, script + 3 + std::size_t(std::uint8_t(d[script + 2]))),
          Encoding::Ascii);
    } else if (type == "mluc") {
      const std::size_t records = be32(d, at + 8), record_size = be32(d, at + 12);
      if (record_size < 12 || records > (end - at - 16) / record_size) continue;
      structure.push_back({at + 8, at + 16 + records * record_size});
      for (std::size_t r = 0; r < records; ++r) {
        const std::size_t record = at + 16 + r * record_size;
        const std::size_t length = be32(d, record + 4), offset = be32(d, record + 8);
        if (offset < 16 || offset >= size || length > size - offset) continue;
        add(at + offset, at + offset + length, Encoding::Utf16BE);
      }
    }
  }
  return true;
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

void add_run(std::vector<BinaryText>& texts, BinaryText&& run) {
  if (run.chars.size() >= kMinRun) texts.push_back(std::move(run));
  run.chars.clear();
}

void read_ascii_runs(std::string_view d, std::vector<BinaryText>& texts) {
  BinaryText run{Encoding::Ascii, {}};
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (is_ascii_text(std::uint8_t(d[i])))
      run.chars.push_back({char32_t(std::uint8_t(d[i])), i, 1});
    else
      add_run(texts, std::move(run));
  }
  add_run(texts, std::move(run));
}

void read_utf16_runs(std::string_view d, Encoding e, std::vector<BinaryText>& texts) {
  for (std::size_t start = 0; start < 2; ++start) {
    BinaryText run{e, {}};
    for (std::size_t i = start; i + 1 < d.size(); i += 2) {
      const char32_t c = unit_at(d, i, e);
      if (is_utf16_text(c))
        run.chars.push_back({c, i, 2});
      else
        add_run(texts, std::move(run));
    }
    add_run(texts, std::move(run));
  }
}

bool overlaps(const BinaryText& t, const std::vector<Range>& ranges) {
  if (t.chars.empty()) return false;
  const std::size_t begin = t.chars.front().offset,
                    end = t.chars.back().offset + t.chars.back().width;
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const Range& r) { return begin < r.end && r.begin < end; });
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

// A stretch [from, to) of the text that holds a term, narrowed from both ends while it still
// holds one. Halving keeps the invariant that the stretch holds a term, so it ends on one.
std::pair<std::size_t, std::size_t> stretch_holding_term(const BinaryText& t,
                                                         const CarrierTerms& terms) {
  auto holds = [&](std::size_t from, std::size_t to) { return terms.held_by(t.utf8(from, to)); };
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
    if (!terms.held_by(t.utf8(0, t.chars.size()))) return true;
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
  std::vector<BinaryText> texts;
  std::vector<Range> structure;
  read_icc_profile(data, texts, structure);
  const std::size_t whole = texts.size();
  read_ascii_runs(data, texts);
  read_utf16_runs(data, Encoding::Utf16BE, texts);
  read_utf16_runs(data, Encoding::Utf16LE, texts);
  for (std::size_t i = whole; i < texts.size(); ++i)
    texts[i].structural = overlaps(texts[i], structure);
  return texts;
}

std::string binary_text_lines(std::string_view data) {
  std::string out;
  for (const BinaryText& t : binary_texts(data)) {
    out += t.utf8(0, t.chars.size());
    out += '\n';
  }
  return out;
}

bool mask_binary_text(std::string& data, const CarrierTerms& terms) {
  if (terms.empty() || !terms.held_by(binary_text_lines(data))) return true;
  bool clean = true;
  for (BinaryText& t : binary_texts(data)) {
    reread(t, data);
    if (t.structural)
      clean &= !terms.held_by(t.utf8(0, t.chars.size()));
    else
      clean &= mask_text(data, t, terms);
  }
  return clean && !terms.held_by(binary_text_lines(data));
}

}  // namespace redact

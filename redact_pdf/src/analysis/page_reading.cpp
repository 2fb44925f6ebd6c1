#include "page_reading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "redact_pdf/text.h"

namespace redact {

namespace {

// Share of the font size by which glyphs on one line may sit off its baseline, and the gap
// between glyphs that reads as a word space. MuPDF's own text puts a space at a forward gap of
// 0.15 em, other readers only past it; the position reading goes by the gap alone and takes a
// wider one, so that a word MuPDF cuts at a kern is read whole here.
constexpr float kBaselineTolerance = 0.4f;
constexpr float kWordGap = 0.2f;
constexpr float kSamePlace = 0.05f;
// MuPDF's mark of a glyph that maps to no character.
constexpr char32_t kNoCharacter = static_cast<char32_t>(-1);

struct Placed {
  int glyph;       // index into glyphs_
  int stext_line;  // which of MuPDF's lines it came from
  int direction;   // the line's direction, in whole degrees
  float along, across, advance, size;
};

bool is_hyphen(char32_t c) { return c == U'-' || c == 0x2010 || c == 0x2011; }

// A hyphen between letters or digits may stand for a soft hyphen: WinAnsi's code 0xAD draws a
// hyphen, MuPDF reads it as one, and readers that decode by code page read U+00AD, which folding
// drops. The lines holding one are read again without them all, and without each on its own
// (the others real, as in a drawing number), so that what any of those readers finds the
// search finds.
constexpr size_t kSingleDropsPerLine = 8;

void read_without_inner_hyphens(const std::vector<Placed>& placed, const std::vector<Glyph>& glyphs,
                                FoldedText& folded) {
  auto inner_hyphen = [&](size_t i) {
    if (!is_hyphen(glyphs[placed[i].glyph].c) || i == 0 || i + 1 == placed.size()) return false;
    if (placed[i - 1].stext_line != placed[i].stext_line ||
        placed[i + 1].stext_line != placed[i].stext_line)
      return false;
    return is_word_char(glyphs[placed[i - 1].glyph].c) &&
           is_word_char(glyphs[placed[i + 1].glyph].c);
  };
  std::vector<size_t> hyphens;
  for (size_t start = 0; start < placed.size();) {
    size_t end = start;
    hyphens.clear();
    for (; end < placed.size() && placed[end].stext_line == placed[start].stext_line; ++end)
      if (inner_hyphen(end)) hyphens.push_back(end);
    auto read_line = [&](auto&& dropped) {
      for (size_t i = start; i < end; ++i)
        if (!dropped(i)) folded.append(glyphs[placed[i].glyph].c, placed[i].glyph);
      folded.append_break();
    };
    if (!hyphens.empty())
      read_line([&](size_t i) { return std::binary_search(hyphens.begin(), hyphens.end(), i); });
    if (hyphens.size() > 1)
      for (size_t k = 0; k < std::min(hyphens.size(), kSingleDropsPerLine); ++k)
        read_line([&](size_t i) { return i == hyphens[k]; });
    start = end;
  }
}

// A name lettered as a column, one glyph a line at one pitch, is read as a word, downwards and
// upwards: a reader joins the letters. Glyphs of a column stand on one axis (their middles) and
// are of one size.
constexpr float kColumnAxis = 0.3f;      // of the size, between two glyphs' middles
constexpr float kColumnPitchMin = 0.6f;  // of the size, from one glyph to the next
constexpr float kColumnPitchMax = 2.5f;
constexpr float kColumnPitchSpread = 0.15f;  // of the pitch, between the steps of one column

void read_columns(const std::vector<Placed>& placed, std::vector<size_t> lone,
                  const std::vector<Glyph>& glyphs, FoldedText& folded) {
  if (lone.size() < 2) return;
  auto middle = [&](size_t i) { return placed[i].along + placed[i].advance / 2; };
  std::sort(lone.begin(), lone.end(), [&](size_t a, size_t b) {
    if (placed[a].direction != placed[b].direction)
      return placed[a].direction < placed[b].direction;
    return middle(a) < middle(b);
  });
  auto read_column = [&](const std::vector<size_t>& column) {
    if (column.size() < 2) return;
    for (size_t i : column) folded.append(glyphs[placed[i].glyph].c, placed[i].glyph);
    folded.append_break();
    for (auto it = column.rbegin(); it != column.rend(); ++it)
      folded.append(glyphs[placed[*it].glyph].c, placed[*it].glyph);
    folded.append_break();
  };
  for (size_t start = 0; start < lone.size();) {
    size_t end = start + 1;
    while (end < lone.size() && placed[lone[end]].direction == placed[lone[start]].direction &&
           middle(lone[end]) - middle(lone[end - 1]) <= kColumnAxis * placed[lone[end]].size)
      ++end;
    std::vector<size_t> axis(lone.begin() + start, lone.begin() + end);
    std::sort(axis.begin(), axis.end(),
              [&](size_t a, size_t b) { return placed[a].across < placed[b].across; });
    std::vector<size_t> column;
    float pitch = 0;
    for (size_t i : axis) {
      if (!column.empty()) {
        const Placed &last = placed[column.back()], &p = placed[i];
        const float step = p.across - last.across;
        const bool same_size = std::fabs(p.size - last.size) <= 0.1f * last.size;
        const bool in_pitch =
            step >= kColumnPitchMin * last.size && step <= kColumnPitchMax * last.size &&
            (column.size() == 1 || std::fabs(step - pitch) <= kColumnPitchSpread * pitch);
        if (!same_size || !in_pitch) {
          read_column(column);
          column.clear();
        } else if (column.size() == 1) {
          pitch = step;
        }
      }
      column.push_back(i);
    }
    read_column(column);
    start = end;
  }
}

}  // namespace

PageReading::PageReading(fz_stext_page* page, const std::set<int>& skip) {
  read(
      [page](auto&& f) {
        for_each_glyph(page, [&](int index, const fz_stext_line& line, const fz_stext_char& ch) {
          f(index, static_cast<const void*>(&line), line.dir,
            ReadGlyph{ch.c < 0 ? kNoCharacter : static_cast<char32_t>(ch.c), ch.quad, ch.origin,
                      ch.size});
        });
      },
      skip);
}

PageReading::PageReading(const std::vector<ReadLine>& lines) {
  read(
      [&lines](auto&& f) {
        int index = 0;
        for (const ReadLine& line : lines)
          for (const ReadGlyph& g : line.glyphs)
            f(index++, static_cast<const void*>(&line), line.dir, g);
      },
      {});
}

template <typename Visit>
void PageReading::read(Visit&& visit, const std::set<int>& skip) {
  // A dense sheet holds hundreds of thousands of glyphs: room for exactly them, not for twice.
  size_t count = 0;
  visit([&](int, const void*, fz_point, const ReadGlyph&) { ++count; });
  std::vector<Placed> placed;
  placed.reserve(count);
  glyphs_.reserve(count);
  int stext_line = -1;
  const void* last_line = nullptr;
  visit([&](int index, const void* line, fz_point dir, const ReadGlyph& ch) {
    if (line != last_line) ++stext_line, last_line = line;
    if (skip.count(index) || ch.c == kNoCharacter) return;
    const float dx = dir.x, dy = dir.y;
    const float along = ch.origin.x * dx + ch.origin.y * dy;
    const float across = ch.origin.y * dx - ch.origin.x * dy;
    const float advance = std::hypot(ch.quad.ur.x - ch.quad.ul.x, ch.quad.ur.y - ch.quad.ul.y);
    const int direction =
        static_cast<int>(std::lround(std::atan2(dy, dx) * 180 / std::numbers::pi)) % 360;
    placed.push_back({static_cast<int>(glyphs_.size()), stext_line, direction, along, across,
                      advance, std::max(ch.size, 1.0f)});
    glyphs_.push_back({ch.c, ch.quad, -1});
  });

  // Drawing order: MuPDF's lines one after the other; a hyphenating reader joins a line that
  // ends in a hyphen to the next, and a person reading a code broken at one of its own hyphens
  // (a drawing number over two lines) joins it keeping the hyphen.
  enum class LineEndHyphen { parts, dropped, kept };
  auto read_drawing_order = [&](LineEndHyphen hyphen) {
    for (size_t i = 0; i < placed.size(); ++i) {
      const Placed& p = placed[i];
      const bool line_ends = i + 1 == placed.size() || placed[i + 1].stext_line != p.stext_line;
      const Glyph& g = glyphs_[p.glyph];
      const bool joins = line_ends && hyphen != LineEndHyphen::parts && is_hyphen(g.c);
      if (!joins || hyphen == LineEndHyphen::kept) folded_.append(g.c, p.glyph);
      if (line_ends && !joins) folded_.append_blank();
    }
    folded_.append_break();
  };
  read_drawing_order(LineEndHyphen::parts);
  const bool any_hyphen_at_end = [&] {
    for (size_t i = 0; i < placed.size(); ++i)
      if ((i + 1 == placed.size() || placed[i + 1].stext_line != placed[i].stext_line) &&
          is_hyphen(glyphs_[placed[i].glyph].c))
        return true;
    return false;
  }();
  if (any_hyphen_at_end) {
    read_drawing_order(LineEndHyphen::dropped);
    read_drawing_order(LineEndHyphen::kept);
  }
  read_without_inner_hyphens(placed, glyphs_, folded_);

  // Position order. A run is a stretch of one of MuPDF's lines that moves forward; runs of one
  // direction whose baselines lie together make a line, read along its direction. Whole runs
  // are placed, not single glyphs, so that two words drawn over each other stay two words.
  struct Run {
    size_t first, last;  // into placed, inclusive
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < placed.size(); ++i) {
    const bool continues = !runs.empty() && placed[i].stext_line == placed[i - 1].stext_line &&
                           placed[i].along >= placed[i - 1].along - kSamePlace * placed[i].size;
    if (continues)
      runs.back().last = i;
    else
      runs.push_back({i, i});
  }
  std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    const Placed &pa = placed[a.first], &pb = placed[b.first];
    if (pa.direction != pb.direction) return pa.direction < pb.direction;
    return pa.across < pb.across;
  });
  int line_number = 0;
  std::vector<size_t> lone;  // into placed: the glyph of each line that reads one glyph alone
  for (size_t start = 0; start < runs.size();) {
    const Placed& head = placed[runs[start].first];
    const float tolerance = kBaselineTolerance * head.size;
    size_t end = start + 1;
    while (end < runs.size() && placed[runs[end].first].direction == head.direction &&
           placed[runs[end].first].across - head.across <= tolerance)
      ++end;
    std::stable_sort(runs.begin() + start, runs.begin() + end, [&](const Run& a, const Run& b) {
      return placed[a.first].along < placed[b.first].along;
    });
    const Placed* previous = nullptr;
    int read_in_line = 0;
    for (size_t r = start; r < end; ++r) {
      for (size_t i = runs[r].first; i <= runs[r].last; ++i) {
        const Placed& p = placed[i];
        Glyph& g = glyphs_[p.glyph];
        g.visual_line = line_number;
        // Spaces, MuPDF's own among them, are read from the gaps they leave.
        if (text::is_whitespace(g.c)) continue;
        if (previous) {
          const char32_t before = glyphs_[previous->glyph].c;
          const bool new_run = i == runs[r].first;
          // The same glyph drawn twice in one place (a bold effect) is read once.
          if (new_run && before == g.c &&
              std::fabs(p.along - previous->along) < kSamePlace * p.size)
            continue;
          // A gap parts words, and so do runs drawn over each other.
          const float gap = p.along - (previous->along + previous->advance);
          if (gap > kWordGap * p.size ||
              (new_run && p.along < previous->along + previous->advance / 2))
            folded_.append_blank();
        }
        folded_.append(g.c, p.glyph);
        previous = &p;
        ++read_in_line;
      }
    }
    folded_.append_break();
    if (read_in_line == 1 && is_word_char(glyphs_[previous->glyph].c))
      lone.push_back(static_cast<size_t>(previous - placed.data()));
    ++line_number;
    start = end;
  }
  read_columns(placed, lone, glyphs_, folded_);
}

}  // namespace redact

/*
 * Builds PDF sheets from fixed text and seeded random numbers: a frame, a column of title block
 * boxes at the right, then strokes, words and images up to the requested density. write_sheets
 * calls page_content for each page, and that takes its numbers from one Random, so adding or
 * moving a draw changes what is drawn after it. The title block comes first because its segments
 * and words count towards the page's totals. The pages are saved plain, then saved again through
 * MuPDF with compressed streams.
 */
#include "synthetic_sheets.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace fixture {

namespace {

constexpr double kWidth = 2384, kHeight = 1684;  // A1 landscape, points
// The block spans x 2193.28 to 2364, so its right side falls on the page frame that page_content
// draws (20 + 2344).
constexpr double kBlockLeft = 0.92 * kWidth, kBlockRight = kWidth - 20;
constexpr double kBlockTop = 0.65 * kHeight;  // PDF space, y up: the block's upper border
// Strokes, words and images get their positions from here. The right limit, 2179.28, keeps
// starting points 14 points clear of the title block.
constexpr double kArea[4] = {40, 40, kBlockLeft - 14, kHeight - 40};  // x0 y0 x1 y1

// The same numbers on every platform, unlike the standard distributions.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // The engine gives 32 bits, so the quotient runs from 0 to just under 1.
  double uniform(double lo, double hi) { return lo + (hi - lo) * (engine_() / 4294967296.0); }
  // Gives 0 to n - 1; n must be above 0.
  int below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 engine_;
};

// Writes a PDF operand with two decimals and a space after it, so that calls can be chained.
// to_chars ignores the locale, which could otherwise put a comma where PDF needs a point.
void put(std::string& out, double v) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr;
  out.append(buf, end);
  out += ' ';
}

// Pronounceable made-up words, as room names, notes and materials are to the benchmark.
std::vector<std::string> vocabulary(Random& random, int count) {
  static const char* const syllables[] = {"ka", "lo",  "ber", "min", "tas", "ro",  "vel", "dun",
                                          "sa", "qui", "ter", "mo",  "gal", "en",  "ish", "por",
                                          "va", "li",  "con", "dre", "ul",  "pha", "nor", "ex"};
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string w;
    const int n = 1 + random.below(4);
    for (int s = 0; s < n; ++s) w += syllables[random.below(24)];
    if (random.below(10) < 3) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (random.below(10) == 0) {
      for (char& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // The number, 100 to 9999, replaces a word whose syllables and capitals were already drawn.
    // Skipping those draws for numbers would shift the words after it.
    if (random.below(6) == 0) w = std::to_string(100 + random.below(9900));
    words.push_back(w);
  }
  return words;
}

// A piece of content stream with what it adds to the page's counts: four segments for each
// rectangle, and the words as count_words sees them.
struct TitleBlock {
  std::string content;
  int segments = 0, words = 0;
};

// Counts runs of characters other than spaces: "Scale 1:100 at A1" gives 4.
int count_words(const std::string& s) {
  int n = 0;
  bool in_word = false;
  for (char c : s) {
    if (c == ' ')
      in_word = false;
    else if (!in_word)
      in_word = true, ++n;
  }
  return n;
}

// Boxes stacked along the right edge; their left sides make the block's boundary.
TitleBlock title_block(int page, int pages) {
  const std::vector<std::string> entries = {
      "Hollowmere Associates Architects",
      "14 Quarry Lane, Tamsford",
      "Client: Brantwick Holdings Ltd",
      "Project: Elmsgate Community Campus",
      "Project No. P-2291-07",
      "Site: Northcombe Ridge Plot 7",
      "Designed: J. Okonkwo",
      "Checked: M. Varga",
      "Approved: T. Lindqvist",
      "Scale 1:100 at A1",
      "Date 2026-03-14 Rev C",
      "Drawing GA-" + std::to_string(100 + page),
      "Sheet " + std::to_string(page + 1) + " of " + std::to_string(pages),
  };
  TitleBlock block;
  std::string& c = block.content;
  const double w = kBlockRight - kBlockLeft;
  const double logo_h = 150;
  double top = kBlockTop;
  c += "0.8 w ";
  put(c, kBlockLeft), put(c, top - logo_h), put(c, w), put(c, logo_h), c += "re S\n";
  block.segments += 4;
  top -= logo_h;
  // The 13 entries share the height from the logo box down to y = 20: (944.6 - 20) / 13 is about
  // 71.1 each, so the last box ends on the lower side of the page frame.
  const double box_h = (top - 20) / static_cast<double>(entries.size());
  for (const auto& entry : entries) {
    put(c, kBlockLeft), put(c, top - box_h), put(c, w), put(c, box_h), c += "re S\n";
    block.segments += 4;
    c += fixture::text(kBlockLeft + 6, top - box_h / 2 - 3, 8, entry);
    block.words += count_words(entry);
    top -= box_h;
  }
  return block;
}

// A 48 x 32 grey image inside the content stream, hex-encoded so no byte can end it early.
std::string inline_image(double x, double y) {
  std::string c = "q 144 0 0 96 ";
  put(c, x), put(c, y);
  c += "cm BI /W 48 /H 32 /CS /G /BPC 8 /F /AHx ID\n";
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < 48 * 32; ++i) {
    // The grey value wraps at 256: pixel 37 gives 259, which is kept as 3 and written "03".
    const int v = (i * 7) & 0xff;
    c += hex[v >> 4];
    c += hex[v & 15];
  }
  // The > closes the hex data before EI ends the image; Q then undoes the scaling set by cm.
  c += ">\nEI Q\n";
  return c;
}

std::string page_content(int page, int pages, SheetDensity density) {
  // The seed depends on the page alone, so the random part of a page does not change with the
  // number of pages.
  Random random(0x5eed0000u + static_cast<uint32_t>(page));
  const std::vector<std::string> words = vocabulary(random, 800);
  const TitleBlock block = title_block(page, pages);
  std::string c;
  c.reserve(static_cast<size_t>(density.segments) * 16 + static_cast<size_t>(density.words) * 14);
  c += "0 0 0 RG 1 w 20 20 2344 1644 re S\n";
  c += block.content;

  c += "0.25 w\n";
  // The block's 14 boxes give 56 segments and the frame 4, so a page holds 60 even when fewer are
  // asked for.
  int segments = block.segments + 4;
  while (segments < density.segments) {
    double x = random.uniform(kArea[0], kArea[2]), y = random.uniform(kArea[1], kArea[3]);
    put(c, x), put(c, y), c += "m ";
    const int n = 1 + random.below(8);
    // The second test ends the last path at the exact segment count.
    for (int i = 0; i < n && segments < density.segments; ++i, ++segments) {
      const double len = random.uniform(2, 28);
      // Directions 0 to 3 follow an axis, 4 and 5 slant. Only the start of a path is held inside
      // kArea; its steps may lead out.
      const int dir = random.below(6);
      if (dir == 0)
        x += len;
      else if (dir == 1)
        x -= len;
      else if (dir == 2)
        y += len;
      else if (dir == 3)
        y -= len;
      else
        x += random.uniform(-len, len), y += random.uniform(-len, len);
      put(c, x), put(c, y), c += "l ";
    }
    c += "S\n";
  }

  int placed = block.words;
  while (placed < density.words) {
    std::string line;
    const int n = 1 + random.below(4);
    // No vocabulary word holds a space, so each adds exactly 1, in line with count_words.
    for (int i = 0; i < n && placed < density.words; ++i, ++placed)
      line += (i ? " " : "") + words[static_cast<size_t>(random.below(800))];
    c += fixture::text(random.uniform(kArea[0], kArea[2] - 80), random.uniform(kArea[1], kArea[3]),
                       5 + random.below(5), line);
  }

  for (int i = 0; i < density.images; ++i) {
    // The logo's lower edge, 964.6, lies inside the block's top box, which reaches from 944.6 to
    // 1094.6.
    if (i == 0) {
      c += fixture::image(kBlockLeft + 20, kBlockTop - 130, 120, 110);  // the firm's logo
    } else if (i == 1) {
      c += inline_image(random.uniform(kArea[0], kArea[2] - 150),
                        random.uniform(kArea[1], kArea[3] - 100));
    } else {
      c += fixture::image(random.uniform(kArea[0], kArea[2] - 300),
                          random.uniform(kArea[1], kArea[3] - 200), 300, 200);
    }
  }
  return c;
}

}  // namespace

void write_sheets(fz_context* ctx, const std::string& path, int pages, SheetDensity density) {
  fixture::PdfBuilder pdf;
  pdf.info = "/Title (Elmsgate Community Campus) /Author (Hollowmere Associates)";
  for (int p = 0; p < pages; ++p) {
    fixture::Page& page = pdf.add_page(kWidth, kHeight);
    page.with_image = true;
    page.content = page_content(p, pages, density);
  }
  const std::string plain = path + ".plain.pdf";
  pdf.save(plain);
  {
    using redact::mupdf::guarded;
    // doc lives only in this inner block, so it is gone before the plain file it reads from is
    // removed.
    redact::mupdf::Document doc(
        ctx, guarded(ctx, [&] { return pdf_open_document(ctx, plain.c_str()); }));
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    guarded(ctx, [&] { pdf_save_document(ctx, doc.get(), path.c_str(), &options); });
  }
  std::remove(plain.c_str());
}

}  // namespace fixture

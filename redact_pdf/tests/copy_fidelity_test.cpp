// Real drawings: outside its black marks a copy must look and read as its source does. What a
// mark covers goes; nothing else may lose a letter, a line or a shade.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "corpus_drawings.h"
#include "page_difference.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/text.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// At 72 dpi a pixel is a point, the unit of the word and image boxes.
constexpr int kDpi = 72;
// A mark's edge shades the one pixel it crosses: that rim is all that may differ beside it. A
// glyph or line that runs under the mark keeps its pixels outside, so a wider rim would only
// hide the letters lost beside a term.
constexpr int kRimPixels = 1;
// poppler renders the same content to the same pixels. A rewritten stream reprints its numbers
// (629.280029 as 629.28), moving an edge by far less than a hundredth of a pixel: its
// anti-aliased pixel changes by a level or two. A lost glyph or line changes pixels by far more
// than 48 (black on white by 255), and so does a hairline drawn one pixel wide (grey, 100 or more).
constexpr int kTolerance = 48;
// The resolution that confirms a change seen at kDpi. Its pixel, 72/73 pt, shares a boundary
// with kDpi's only once an inch, so an edge that lies on a pixel boundary in one (where poppler's
// snapping flips on a millionth of a point) seldom does in the other.
constexpr int kConfirmDpi = 73;
// An image's edge shades the pixel it crosses, as a mark's does.
constexpr double kImageBoxSlack = 1;
// Pages checked in a long set: its first, its last and evenly spaced ones between. Every page
// of a set up to this size is checked.
constexpr int kPagesPerFile = 6;
// Terms picked from each drawing's own text.
constexpr size_t kTermCount = 3;
constexpr size_t kTermLetters = 6;

// The runs of letters in UTF-8 text.
std::vector<std::string> letter_runs(const std::string& text) {
  std::vector<std::string> runs;
  std::string run;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t size = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < size;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, size, c);
    if (c >= 0 && u_isalpha(c)) {
      run.append(text, start, i - start);
    } else if (!run.empty()) {
      runs.push_back(std::move(run));
      run.clear();
    }
  }
  if (!run.empty()) runs.push_back(run);
  return runs;
}

// Up to kTermCount words of at least kTermLetters letters, the rarest first, ties in byte
// order; none the same as another one in lower case, as a term list requires.
std::vector<std::string> rare_words(const std::string& text) {
  std::map<std::string, int> counts;
  for (const auto& w : letter_runs(text))
    if (redact::text::length(w) >= kTermLetters) ++counts[w];
  std::vector<std::pair<int, std::string>> ranked;
  for (const auto& [w, n] : counts) ranked.emplace_back(n, w);
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> terms, lowered;
  for (const auto& [n, w] : ranked) {
    if (terms.size() == kTermCount) break;
    const std::string l = redact::text::lower(w);
    if (std::find(lowered.begin(), lowered.end(), l) != lowered.end()) continue;
    terms.push_back(w);
    lowered.push_back(l);
  }
  return terms;
}

std::vector<int> pages_to_check(int count) {
  std::vector<int> pages;
  if (count <= kPagesPerFile) {
    for (int p = 1; p <= count; ++p) pages.push_back(p);
    return pages;
  }
  for (int k = 0; k < kPagesPerFile; ++k)
    pages.push_back(1 + static_cast<int>(static_cast<long>(count - 1) * k / (kPagesPerFile - 1)));
  return pages;
}

// The page's own part of the result's strip text, which has one part for each page in "auto".
std::string page_strip(const std::string& strip, int page, int pages) {
  std::vector<std::string> parts;
  for (size_t from = 0, to = 0; to != std::string::npos; from = to + 2) {
    to = strip.find("; ", from);
    parts.push_back(strip.substr(from, to == std::string::npos ? to : to - from));
  }
  return int(parts.size()) == pages ? parts[page - 1] : strip;
}

fixture::Box grown(fixture::Box b, double by) {
  return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}

// The middle half of a word's box, top to bottom. poppler's box spans the font's whole height,
// which on tightly set lines reaches into the lines above and below: a mark there covers no
// letter of the word, at most the tips of ascenders and descenders.
fixture::Box core(const fixture::Box& b) {
  const double quarter = (b.y1 - b.y0) / 4;
  return {b.x0, b.y0 + quarter, b.x1, b.y1 - quarter};
}

// The words of the source that the copy lacks, of those whose core lies outside every mark and
// whose box lies outside every annotation: each with its count of missing copies and where the
// first of them stood.
std::string missing_words(const std::vector<fixture::PlacedWord>& source,
                          const std::vector<fixture::PlacedWord>& copy,
                          const fixture::PixelMask& marks, const fixture::PixelMask& annotated) {
  std::map<std::string, int> left;
  for (const auto& w : copy) ++left[w.text];
  std::ostringstream out;
  int listed = 0;
  for (const auto& w : source) {
    if (marks.touches(core(w.box)) || annotated.touches(w.box) || left[w.text]-- > 0) continue;
    if (listed++ < 40)
      out << " \"" << w.text << "\"@(" << int(w.box.x0) << "," << int(w.box.y0) << ")";
  }
  if (listed > 40) out << " and " << listed - 40 << " more";
  return listed ? std::to_string(listed) + " words missing:" + out.str() : "";
}

// The media box, the area the word and image boxes are measured in.
fixture::Raster render(const std::string& pdf, int page, int dpi,
                       fixture::Annotations annotations) {
  return fixture::pdftoppm(pdf, page, dpi, fixture::PageArea::media_box, annotations);
}

// One page of source and copy compared at one resolution.
struct PageComparison {
  fixture::Raster before, after;
  fixture::PixelMask marks{0, 0};    // painted black, with the rim
  fixture::PixelMask changes{0, 0};  // outside the marks and the images they remove
};

// Annotations are another carrier, removed whole where they hold a term: the page is compared
// without them.
PageComparison rendered(const std::string& source, const std::string& copy, int page, int dpi) {
  PageComparison c{render(source, page, dpi, fixture::Annotations::hidden),
                   render(copy, page, dpi, fixture::Annotations::hidden)};
  if (c.before.width == c.after.width && c.before.height == c.after.height)
    c.marks = fixture::painted_black(c.before, c.after).grown(kRimPixels);
  return c;
}

// An image that overlaps a mark is removed whole, by rule: its whole place (boxes in points) may
// change.
void compare(PageComparison& c, int dpi, const std::vector<fixture::Box>& images) {
  if (c.marks.width() == 0) return;
  fixture::PixelMask exempt = c.marks;
  const double scale = double(dpi) / kDpi;
  for (const auto& image : images) {
    const fixture::Box b = grown(image, kImageBoxSlack);
    const fixture::Box place{b.x0 * scale, b.y0 * scale, b.x1 * scale, b.y1 * scale};
    if (c.marks.touches(place)) exempt.fill(place);
  }
  c.changes = fixture::changes_outside(c.before, c.after, exempt, kTolerance);
}

class CopyFidelity : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm", "pdfimages", "pdfinfo", "qpdf"})
      if (!fixture::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  }
};

TEST_P(CopyFidelity, ChangesNothingOutsideItsMarks) {
  const fs::path corpus_file = fs::path(corpus::drawings_folder()) / GetParam();
  fixture::TempDir dir;
  // The corpus is read-only: work on a copy beside which the output can be written.
  const std::string source = dir.file(GetParam());
  fs::copy_file(corpus_file, source);
  const std::vector<std::string> terms = rare_words(fixture::pdftotext(source));

  redact::Library library;
  redact::Context context(library);
  redact::JobOptions options;
  options.strip = "auto";
  options.label = "";  // a plain black strip: every painted pixel is black
  options.ocr = false;  // the marks of the text layer, whose places are exactly known
  const auto result = redact::redact_file(source, options, terms, context);
  std::string qpdf_report;
  EXPECT_TRUE(fixture::qpdf_check(result.dst, &qpdf_report)) << qpdf_report;

  const int pages = fixture::pdfinfo_pages(source);
  ASSERT_GT(pages, 0);
  ASSERT_EQ(fixture::pdfinfo_pages(result.dst), pages);
  const auto source_words = fixture::pdftotext_words(source);
  const auto copy_words = fixture::pdftotext_words(result.dst);

  std::string terms_text;
  for (const auto& t : terms) terms_text += " \"" + t + "\"";
  for (int page : pages_to_check(pages)) {
    SCOPED_TRACE("page " + std::to_string(page) + " of " + GetParam() + ", strip " +
                 page_strip(result.strip, page, pages) + ", terms" + terms_text);
    std::vector<fixture::Box> images;  // fetched only for a page that lost images
    auto at_72 = rendered(source, result.dst, page, kDpi);
    ASSERT_EQ(at_72.before.width, at_72.after.width);
    ASSERT_EQ(at_72.before.height, at_72.after.height);
    compare(at_72, kDpi, images);
    if (!at_72.changes.none() &&
        fixture::pdfimages_count(result.dst, page) < fixture::pdfimages_count(source, page)) {
      images = fixture::pikepdf_image_boxes(source, page);
      compare(at_72, kDpi, images);
    }
    fixture::PixelMask changes = at_72.changes;
    if (!changes.none()) {
      auto at_confirming = rendered(source, result.dst, page, kConfirmDpi);
      compare(at_confirming, kConfirmDpi, images);
      changes = fixture::confirmed(changes, at_confirming.changes, double(kConfirmDpi) / kDpi);
    }
    const auto difference = fixture::tally(changes);
    EXPECT_EQ(difference.all.pixels, 0)
        << "differing outside the marks: " << describe(difference, at_72.before, at_72.after);

    static const std::vector<fixture::PlacedWord> none;
    const auto& words_before = size_t(page) <= source_words.size() ? source_words[page - 1] : none;
    const auto& words_after = size_t(page) <= copy_words.size() ? copy_words[page - 1] : none;
    const fixture::PixelMask no_annotations(at_72.marks.width(), at_72.marks.height());
    std::string missing = missing_words(words_before, words_after, at_72.marks, no_annotations);
    if (!missing.empty()) {
      // Where the source's annotations draw, their words are theirs, not the page's.
      const fixture::PixelMask annotated =
          fixture::differing(render(source, page, kDpi, fixture::Annotations::shown), at_72.before)
              .grown(kRimPixels);
      missing = missing_words(words_before, words_after, at_72.marks, annotated);
    }
    EXPECT_TRUE(missing.empty()) << missing;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, CopyFidelity, ::testing::ValuesIn(corpus::drawings()),
                         corpus::TestName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CopyFidelity);

}  // namespace

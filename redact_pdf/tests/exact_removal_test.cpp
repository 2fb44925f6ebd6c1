// The content pass removes exactly what the marks cover: every glyph of a term goes, a glyph that
// a mark merely grazes stays whole, what goes is painted over, and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::text;

fixture::Form form(const std::string& name, const std::string& content) {
  fixture::Form f;
  f.name = name;
  f.content = content;
  return f;
}

bool dark(const unsigned char* p) { return p[0] < 64 && p[1] < 64 && p[2] < 64; }

// Pixels that differ clearly between the source's and the copy's render (72 dpi), outside what
// the copy paints black anew (grown by two pixels for anti-aliasing).
int changed_outside_the_marks(const std::string& src, const std::string& dst, int page) {
  const fixture::Raster a = fixture::pdftoppm(src, page, 72), b = fixture::pdftoppm(dst, page, 72);
  if (a.width == 0 || a.width != b.width || a.height != b.height) return -1;
  std::vector<char> painted(size_t(a.width) * a.height, 0);
  constexpr int kGrow = 2;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (dark(b.at(x, y)) && !dark(a.at(x, y)))
        for (int dy = -kGrow; dy <= kGrow; ++dy)
          for (int dx = -kGrow; dx <= kGrow; ++dx) {
            const int px = std::clamp(x + dx, 0, a.width - 1);
            const int py = std::clamp(y + dy, 0, a.height - 1);
            painted[size_t(py) * a.width + px] = 1;
          }
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (painted[size_t(y) * a.width + x]) continue;
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 48) {
          ++changed;
          break;
        }
    }
  return changed;
}

struct Area {
  int x0, y0, x1, y1;  // pixels at 72 dpi, y down
};

// Pixels that differ clearly between the two renders (72 dpi) within the area.
int changed_in(const std::string& src, const std::string& dst, int page, Area area) {
  const fixture::Raster a = fixture::pdftoppm(src, page, 72), b = fixture::pdftoppm(dst, page, 72);
  if (a.width == 0 || a.width != b.width || a.height != b.height) return -1;
  int changed = 0;
  for (int y = std::max(area.y0, 0); y < std::min(area.y1, a.height); ++y)
    for (int x = std::max(area.x0, 0); x < std::min(area.x1, a.width); ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 48) {
          ++changed;
          break;
        }
  return changed;
}

class ExactRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm", "qpdf"})
      if (!fixture::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  redact::Result run(const fixture::PdfBuilder& b, const std::vector<std::string>& terms,
                     const std::string& strip) {
    b.save(dir.file("a.pdf"));
    redact::JobOptions o;
    o.strip = strip;
    o.label = "";
    auto r = redact::redact_file(dir.file("a.pdf"), o, terms, context);
    EXPECT_TRUE(fixture::qpdf_check(r.dst));
    return r;
  }
  std::string src() { return dir.file("a.pdf"); }

  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_F(ExactRemoval, OnTightLeadingTheLinesAroundATermKeepEveryLetter) {
  // 14 points on 16-point lines: each line's box, descender to ascender, reaches into the next.
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = text(50, 300, 14, "Keepabove these words") +
                                 text(50, 284, 14, "Quillhaven builds") +
                                 text(50, 268, 14, "Keepbelow those words");
  const auto r = run(b, {"Quillhaven"}, "none");
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Quillhaven", 1}}));
  EXPECT_TRUE(r.ok);
  const std::string t = fixture::pdftotext(r.dst);
  EXPECT_EQ(t.find("Quillhaven"), std::string::npos) << t;
  for (const char* kept : {"Keepabove these words", "builds", "Keepbelow those words"})
    EXPECT_NE(t.find(kept), std::string::npos) << kept << "\n" << t;
  EXPECT_EQ(changed_outside_the_marks(src(), r.dst, 1), 0);
}

TEST_F(ExactRemoval, AStripCuttingAWordTakesWhatItMostlyCoversAndPaintsAllOfIt) {
  // The strip's edge at x = 500 runs through the "D" (491.7 to 513.3, its middle inside): the
  // "D" and the letters after it go, the black covers all of the "D", and nothing else changes.
  fixture::PdfBuilder b;
  b.add_page(1000, 400).content = text(430, 200, 30, "ABCDEFGH");
  const auto r = run(b, {}, "0.5");
  const std::string t = fixture::pdftotext(r.dst);
  EXPECT_NE(t.find("ABC"), std::string::npos) << t;
  EXPECT_EQ(t.find("D"), std::string::npos) << t;
  EXPECT_EQ(changed_outside_the_marks(src(), r.dst, 1), 0);
}

TEST_F(ExactRemoval, AFormSharedByTwoPagesLosesOnlyWhatIsUnderTheMarkOfEachPage) {
  // The same form, with a matrix of its own, stands under the strip's edge on page 1 and well
  // left of it on page 2.
  fixture::PdfBuilder b;
  fixture::Form shared = form("Fm1", text(0, 0, 14, "Neighbour") + text(100, 0, 14, "Hidden"));
  shared.matrix = "1 0 0 1 30 0";
  for (const char* place : {"1.5 0 0 1.5 380 200 cm", "1.5 0 0 1.5 50 200 cm"}) {
    fixture::Page& page = b.add_page(1000, 400);
    page.forms.push_back(shared);
    page.content = std::string("q ") + place + " /Fm1 Do Q\n";
  }
  const auto r = run(b, {}, "0.58");
  const std::string first = fixture::pdftotext(r.dst, 1), second = fixture::pdftotext(r.dst, 2);
  EXPECT_NE(first.find("Neighbour"), std::string::npos) << first;
  EXPECT_EQ(first.find("Hidden"), std::string::npos) << first;
  EXPECT_NE(second.find("Neighbour"), std::string::npos) << second;
  EXPECT_NE(second.find("Hidden"), std::string::npos) << second;
  for (int page = 1; page <= 2; ++page) EXPECT_EQ(changed_outside_the_marks(src(), r.dst, page), 0);
}

TEST_F(ExactRemoval, HairlinesStayHairlines) {
  // Under a tenfold scale a line one unit wide is ten pixels wide: a hairline turned to width
  // 1 shows at once. The form inherits the page's 0 w, or sets it against the caller's 3 w.
  fixture::PdfBuilder b;
  fixture::Page& page = b.add_page(1000, 400);
  page.forms = {form("Fa", "0 0 m 30 0 l S\n"), form("Fb", "0 w 0 0 m 30 0 l S\n")};
  page.content =
      "q 10 0 0 10 0 0 cm 0 w 5 30 m 40 30 l S q 1 0 0 1 5 25 cm /Fa Do Q "
      "3 w q 1 0 0 1 5 20 cm /Fb Do Q Q\n";
  const auto r = run(b, {}, "0.9");
  EXPECT_EQ(changed_in(src(), r.dst, 1, {0, 0, 850, 400}), 0);
}

TEST_F(ExactRemoval, ATermInAContentCommentLeavesNoTrace) {
  fixture::PdfBuilder b;
  fixture::Page& page = b.add_page(1000, 400);
  page.forms.push_back(form("Fm1", "% drawn for Zorbaxcorp\n" + text(0, 0, 10, "form")));
  page.content = "% Zorbaxcorp site\n" + text(50, 200, 12, "plan") + "q 1 0 0 1 50 100 cm /Fm1 Do Q\n";
  for (const char* strip : {"none", "auto"}) {
    SCOPED_TRACE(strip);
    const auto r = run(b, {"Zorbaxcorp"}, strip);
    EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
    EXPECT_FALSE(fixture::dump_holds(fixture::qpdf_decoded_dump(r.dst), "Zorbaxcorp"));
    EXPECT_EQ(fixture::pikepdf_texts(r.dst).find("Zorbaxcorp"), std::string::npos);
    EXPECT_NE(fixture::pdftotext(r.dst).find("plan"), std::string::npos);
  }
}

}  // namespace

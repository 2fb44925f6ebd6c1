// Rotated pages, crop boxes and shifted media boxes: real CAD exports have all three.
#include <gtest/gtest.h>
#include <mupdf/pdf.h>

#include <cmath>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::line;
using fixture::text;

struct Sheet {
  // Free text with spaces, shown in failure messages and turned into a valid test name at the end
  // of the file.
  const char* name;
  int rotate;
  double mx0, my0, mx1, my1;  // MediaBox
  std::string crop;
  std::string content;  // title block boundary at visible x = 940 of a 1000 x 700 view
  // Inside is beyond the boundary, where the strip will cover it; outside is on the drawing.
  double inside_x, inside_y, outside_x, outside_y;  // PDF positions of two words
};

// Visible page 1000 x 700 in every case.
std::vector<Sheet> sheets() {
  // Each line is placed so that it shows at x = 940. With a rotation of 90 the visible x is the
  // PDF y, hence y = 940; with 270 it is 1000 - y, hence y = 60; with 180 it is 1000 - x, hence x
  // = 60. A shifted origin is added on: 100 + 940 = 1040, for the crop box too.
  return {
      {"rotate 0", 0, 0, 0, 1000, 700, "", line(940, 680, 940, 20), 950, 300, 300, 300},
      {"rotate 90", 90, 0, 0, 700, 1000, "", line(20, 940, 680, 940), 300, 960, 300, 500},
      {"rotate 180", 180, 0, 0, 1000, 700, "", line(60, 680, 60, 20), 10, 300, 500, 300},
      {"rotate 270", 270, 0, 0, 700, 1000, "", line(20, 60, 680, 60), 300, 20, 300, 500},
      {"media box origin", 0, 100, 200, 1100, 900, "", line(1040, 880, 1040, 220), 1050, 500, 400,
       500},
      {"crop box", 0, 0, 0, 1200, 800, "100 50 1100 750", line(1040, 730, 1040, 70), 1050, 400,
       400, 400},
  };
}

class Rotated : public ::testing::TestWithParam<Sheet> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

// The direction of the text line that holds the label, in visible space.
fz_point label_direction(fz_context* ctx, const std::string& path) {
  using namespace redact::mupdf;
  Document doc(ctx, guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  FzPage page(ctx, guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, 0); }));
  fz_stext_options o{};
  StextPage st(ctx, guarded(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &o); }));
  for (fz_stext_block* b = st->first_block; b; b = b->next) {
    // The union member u.t is valid for text blocks only.
    if (b->type != FZ_STEXT_BLOCK_TEXT) continue;
    for (fz_stext_line* l = b->u.t.first_line; l; l = l->next)
      if (l->first_char && l->first_char->c == 'C') return l->dir;
  }
  // No such line was found. A zero vector fails the caller's check for y = -1, so a missing label
  // cannot pass.
  return {0, 0};
}

TEST_P(Rotated, StripLiesAlongTheVisibleRightBorderWithItsLabelReadingUpward) {
  const Sheet& s = GetParam();
  fixture::PdfBuilder b;
  auto& p = b.add_page();
  p.x0 = s.mx0, p.y0 = s.my0, p.x1 = s.mx1, p.y1 = s.my1;
  p.rotate = s.rotate;
  p.crop_box = s.crop;
  // INSIDE is not a term: it can only go because the strip covers it. ACME stands outside the
  // strip, so its removal is the work of the term search and counts as the one hit.
  p.content = s.content + text(s.outside_x, s.outside_y, 10, "OUTSIDE ACME") +
              text(s.inside_x, s.inside_y, 10, "INSIDE");
  b.save(dir.file("r.pdf"));
  redact::JobOptions o;
  o.strip = "auto";
  const auto r = redact::redact_file(dir.file("r.pdf"), o, {"ACME"}, context);
  // The same text is expected for all six sheets, since the position is measured on the visible
  // page: 0.939 is just left of the line at 940 / 1000 = 0.94.
  EXPECT_EQ(r.strip, "auto 0.939 y0.02") << s.name;
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"ACME", 1}})) << s.name;
  EXPECT_TRUE(r.ok) << s.name;
  const std::string t = fixture::pdftotext(r.dst);
  EXPECT_EQ(t.find("INSIDE"), std::string::npos) << s.name << ": " << t;
  EXPECT_EQ(t.find("ACME"), std::string::npos) << s.name << ": " << t;
  EXPECT_NE(t.find("OUTSIDE"), std::string::npos) << s.name << ": " << t;
  EXPECT_NE(t.find("CONFIDENTIAL"), std::string::npos) << s.name << ": " << t;
  const fz_point dir = label_direction(context.get(), r.dst);
  EXPECT_NEAR(dir.x, 0, 1e-3) << s.name;
  // MuPDF's y axis points down the page, so -1 is a line that reads upward.
  EXPECT_NEAR(dir.y, -1, 1e-3) << s.name;

  // As poppler renders it: black at the strip's middle, white left of the edge.
  const auto img = fixture::pdftoppm(r.dst, 1, 36);  // 500 x 350 pixels
  // At 36 dpi a point is half a pixel, so 1000 x 700 becomes 500 x 350. Swapped sides would mean
  // that the rotation was lost.
  ASSERT_EQ(img.width, 500) << s.name;
  ASSERT_EQ(img.height, 350) << s.name;
  // Pixel (485, 20) is the visible point (970, 40), right of the edge at 940; pixel (440, 100)
  // below is (880, 200), left of it.
  EXPECT_LT(img.at(485, 20)[0], 40) << s.name;   // strip, above the label
  EXPECT_GT(img.at(440, 100)[0], 200) << s.name;  // left of the edge
  EXPECT_TRUE(fixture::qpdf_check(r.dst)) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Pages, Rotated, ::testing::ValuesIn(sheets()),
                         [](const auto& info) {
                           // googletest takes only letters, digits and underscores in a
                           // parameter's name: "rotate 90" becomes "rotate_90".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

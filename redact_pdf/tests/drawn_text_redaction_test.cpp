// Names a person reads but no text extractor finds (outlines, a lying font, pixels): OCR finds
// them, the copy loses them, and what stands around them stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_text_sheets.h"
#include "glyph_outlines.h"
#include "grey_raster.h"
#include "leak_check.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

using fixture::DrawnAs;

// A device that counts the curved paths painted within a box: a letter's outline is one, the
// frame and the walls around it are not, nor the black boxes and cells of the marks.
struct PathsOver {
  fz_device super;
  fz_rect box;
  int count;
};

void count_path(fz_context* ctx, PathsOver* dev, const fz_path* path, const fz_stroke_state* stroke,
                fz_matrix ctm) {
  const fz_rect bounds = fz_bound_path(ctx, path, stroke, ctm);
  if (!fz_contains_rect(fz_expand_rect(dev->box, 2), bounds)) return;
  fz_path_walker walker{};
  walker.moveto = [](fz_context*, void*, float, float) {};
  walker.lineto = [](fz_context*, void*, float, float) {};
  walker.closepath = [](fz_context*, void*) {};
  walker.curveto = [](fz_context*, void* curved, float, float, float, float, float, float) {
    *static_cast<bool*>(curved) = true;
  };
  bool curved = false;
  fz_walk_path(ctx, path, &walker, &curved);
  if (curved) ++dev->count;
}

int paths_over(fz_context* ctx, const std::string& pdf, const fixture::Box& box) {
  redact::mupdf::Document doc(
      ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  redact::mupdf::FzPage page(
      ctx, redact::mupdf::guarded(ctx, [&] { return fz_load_page(ctx, &doc.get()->super, 0); }));
  return redact::mupdf::guarded(ctx, [&] {
    auto* dev = reinterpret_cast<PathsOver*>(fz_new_device_of_size(ctx, sizeof(PathsOver)));
    dev->box = fz_make_rect(float(box.x0), float(box.y0), float(box.x1), float(box.y1));
    dev->count = 0;
    dev->super.fill_path = [](fz_context* c, fz_device* d, const fz_path* p, int, fz_matrix m,
                              fz_colorspace*, const float*, float, fz_color_params) {
      count_path(c, reinterpret_cast<PathsOver*>(d), p, nullptr, m);
    };
    dev->super.stroke_path = [](fz_context* c, fz_device* d, const fz_path* p,
                                const fz_stroke_state* s, fz_matrix m, fz_colorspace*, const float*,
                                float, fz_color_params) {
      count_path(c, reinterpret_cast<PathsOver*>(d), p, s, m);
    };
    int count = 0;
    fz_try(ctx) {
      fz_run_page(ctx, page.get(), &dev->super, fz_identity, nullptr);
      fz_close_device(ctx, &dev->super);
      count = dev->count;
    }
    fz_always(ctx) fz_drop_device(ctx, &dev->super);
    fz_catch(ctx) fz_rethrow(ctx);
    return count;
  });
}

struct Case {
  DrawnAs how;
  int turn;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return fixture::drawn_as_name(info.param.how) + "_turned_" + std::to_string(info.param.turn);
}

class DrawnName : public ::testing::TestWithParam<Case> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(DrawnName, IsFoundAndGoesWhileWhatStandsAroundItStays) {
  fixture::DrawnWords words;
  words.turn = GetParam().turn;
  const fixture::DrawnTextSheet sheet =
      fixture::drawn_text_sheet(context.get(), GetParam().how, words);
  const std::string src = dir.file("sheet.pdf");
  fixture::write_file(src, sheet.pdf);
  redact::JobOptions o;
  o.strip = "none";
  o.images = redact::ImageHandling::Pixels;
  const redact::Result r = redact::redact_file(src, o, {words.name}, context);

  EXPECT_TRUE(r.ok) << (r.leaked.empty() ? "" : r.leaked[0]);
  ASSERT_EQ(r.hits.size(), 1u);
  EXPECT_EQ(r.hits[0].first, words.name);
  EXPECT_FALSE(fixture::tesseract_reads(r.dst, 1, words.name));
  EXPECT_TRUE(fixture::tesseract_reads(r.dst, 1, words.neighbour));
  const std::string text = fixture::pdftotext(r.dst);
  for (const std::string& word : sheet.text_words)
    EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(paths_over(context.get(), r.dst, sheet.name), 0) << "outlines left under the box";
  // The pixels around the name stay: the image is kept, only what the box covers is blanked.
  EXPECT_EQ(fixture::pdfimages_count(r.dst), fixture::pdfimages_count(src));
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, DrawnName,
    ::testing::Values(Case{DrawnAs::filled_outlines, 0}, Case{DrawnAs::filled_outlines, 90},
                      Case{DrawnAs::stroked_outlines, 0}, Case{DrawnAs::stroked_outlines, 90},
                      Case{DrawnAs::lying_font, 0}, Case{DrawnAs::lying_font, 90},
                      Case{DrawnAs::flate_image, 0}, Case{DrawnAs::jpeg_image, 90},
                      Case{DrawnAs::scanned_page, 0}, Case{DrawnAs::scanned_page, 90}),
    case_name);

// A sheet over 10,000 pixels wide at 200 dpi is read in overlapping tiles: a name across the
// first tile's edge is read whole in the next, and found once.
TEST(DrawnNameOnATiledSheet, IsFoundOnceAcrossTheTileEdge) {
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();
  const fixture::Lettering across{3560, 300, 14, 0};  // 3600 pt is the first tile's edge
  const fixture::Lettering inside{1000, 300, 14, 0};
  fixture::PdfBuilder b;
  b.add_page(3800, 600).content = fixture::filled_lettering(ctx, "Hargreaves", across) +
                                  fixture::filled_lettering(ctx, "Elevation", inside) +
                                  fixture::rect_stroke(20, 20, 3760, 560);
  const std::string src = dir.file("wide.pdf");
  b.save(src);
  redact::JobOptions o;
  o.strip = "none";
  o.threads = 2;
  const redact::Result r = redact::redact_file(src, o, {"Hargreaves", "Elevation"}, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.hits,
            (std::vector<std::pair<std::string, int>>{{"Hargreaves", 1}, {"Elevation", 1}}));
  EXPECT_FALSE(fixture::tesseract_reads(r.dst, 1, "Hargreaves"));
}

// The check of a copy reads what is drawn: a name left as outlines is a leak, which the text
// layer alone would have passed as clean.
TEST(DrawnNameLeftInACopy, IsALeakOnlyWhenTheCheckReadsWhatIsDrawn) {
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();
  fixture::PdfBuilder b;
  b.add_page(842, 595).content = fixture::filled_lettering(ctx, "Hargreaves", {100, 300, 14, 0}) +
                                 fixture::text(100, 200, 12, "Plan");
  const std::string copy = dir.file("copy.pdf");
  b.save(copy);
  redact::JobOptions o;
  const std::vector<std::string> terms = {"Hargreaves", "Plan"};
  const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, terms);
  ASSERT_TRUE(ocr);
  EXPECT_EQ(redact::leak_check(ctx, copy, terms, {}, 1, {}, ocr.get()), terms);
  EXPECT_EQ(redact::leak_check(ctx, copy, terms), std::vector<std::string>{"Plan"});
}

// A page that draws the image (`drawn` names it /Label) above a line of real text, saved as name.
std::string page_drawing_image(const fixture::TempDir& dir, const fixture::GreyPixels& pixels,
                               const std::string& drawn, const std::string& name) {
  fixture::PdfBuilder b;
  auto& page = b.add_page(842, 595);
  b.objects = {fixture::grey_image_object(pixels, fixture::ImageCoding::flate)};
  page.xobject_entries = "/Label {obj:1}";
  page.content = drawn + fixture::text(100, 200, 12, "Plan");
  b.save(dir.file(name));
  return dir.file(name);
}

// A name painted into an image and hidden by a clip: no page shows it, but a reader that pulls
// the image out of the file sees it whole, and so does the check.
TEST(DrawnNameLeftInACopy, AnImageAClipHidesIsReadInItsOwnPixels) {
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();
  const fixture::UserBox area{100, 280, 400, 330};
  const fixture::GreyPixels pixels = fixture::render_grey(
      ctx, fixture::text(110, 298, 16, "Hargreaves") + fixture::text(260, 298, 16, "Elevation"),
      area, 200);
  auto page_showing = [&](const std::string& clip, const std::string& name) {
    return page_drawing_image(dir, pixels, "q " + clip + fixture::draw_image("Label", area) + "Q\n",
                              name);
  };
  // The clip shows the neighbour only.
  const std::string copy = page_showing("250 270 160 70 re W n ", "clipped.pdf");
  const std::string whole = page_showing("", "whole.pdf");
  ASSERT_FALSE(fixture::tesseract_reads(copy, 1, "Hargreaves"));
  ASSERT_TRUE(fixture::tesseract_reads(whole, 1, "Hargreaves"));  // the image as pulled out
  redact::JobOptions o;
  const std::vector<std::string> terms = {"Hargreaves", "Plan"};
  const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, terms);
  ASSERT_TRUE(ocr);
  EXPECT_EQ(redact::leak_check(ctx, copy, terms, {}, 1, {}, ocr.get()), terms);
  // Shown whole, it is read on the page as before.
  EXPECT_EQ(redact::leak_check(ctx, whole, terms, {}, 1, {}, ocr.get()), terms);
}

// The same, its pixels upside down and drawn turned back: pulled out of the file, the image
// shows the name upside down, and a person turns it to read it.
TEST(DrawnNameLeftInACopy, AnUpsideDownImageAClipHidesIsReadTurned) {
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();
  const fixture::UserBox area{100, 280, 400, 330};
  const std::string half_turn = "q -1 0 0 -1 500 610 cm\n";  // about the area's middle
  const fixture::GreyPixels pixels =
      fixture::render_grey(ctx,
                           half_turn + fixture::text(110, 298, 16, "Hargreaves") +
                               fixture::text(260, 298, 16, "Elevation") + "Q\n",
                           area, 200);
  // Turned back and clipped, the page shows the neighbour only; drawn as it is, upside down.
  const std::string copy = page_drawing_image(
      dir, pixels,
      "q 250 270 160 70 re W n " + half_turn + fixture::draw_image("Label", area) + "Q Q\n",
      "clipped.pdf");
  const std::string as_pulled =
      page_drawing_image(dir, pixels, fixture::draw_image("Label", area), "pulled.pdf");
  ASSERT_FALSE(fixture::tesseract_reads(copy, 1, "Hargreaves"));
  ASSERT_FALSE(fixture::tesseract_reads(as_pulled, 1, "Hargreaves"));
  ASSERT_TRUE(fixture::tesseract_reads_turned(as_pulled, 1, "Hargreaves", "-rotate 180"));
  redact::JobOptions o;
  const std::vector<std::string> terms = {"Hargreaves", "Plan"};
  const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, terms);
  ASSERT_TRUE(ocr);
  EXPECT_EQ(redact::leak_check(ctx, copy, terms, {}, 1, {}, ocr.get()), terms);
}

}  // namespace

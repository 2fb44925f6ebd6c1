// Images under the marks: blanked pixel by pixel (--images pixels) or removed whole with a
// notice when that leaves most of the page empty. What the copy holds is read back with poppler.
#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <functional>
#include <string>
#include <vector>

#include "image_placement.h"
#include "jpeg_image.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::ExtractedImage;

// Test images are 64 x 64 pixels drawn over a 640 x 640 page, 10 points a pixel. The strip
// "0.75" covers x >= 480: upright, the image's columns from 48 on; turned, its rows from 48 on.
constexpr int kSide = 64;
constexpr int kFirstCovered = 48;
const char* const kStrip = "0.75";
// A key only the source's image dictionary has: the copy holds it while the old image lives.
const char* const kOldKey = "/InkveilSourceImage true";

// Packs samples as PDF stores them: row by row, channels interleaved, highest bit first, each row
// starting on a new byte. A row of 64 one-bit samples takes 8 bytes, one of 64 RGB pixels at 8
// bits takes 192.
std::string bytes_of(const std::function<unsigned(int x, int y, int c)>& sample, int n, int bpc) {
  std::string out;
  for (int y = 0; y < kSide; ++y) {
    unsigned acc = 0;
    int bits = 0;
    for (int x = 0; x < kSide; ++x)
      for (int c = 0; c < n; ++c) {
        acc = (acc << bpc) | sample(x, y, c);
        bits += bpc;
        // Bits already written stay in the upper part of acc and are cut off by the mask, so acc
        // needs no clearing; being unsigned, it may shift them out at the top. At 2 bits a sample,
        // a byte goes out after every fourth one.
        while (bits >= 8) {
          out += char((acc >> (bits - 8)) & 0xFF);
          bits -= 8;
        }
      }
    // Pads a row that ends inside a byte. With 64 pixels a row, the depths used here of 1, 2 and 8
    // bits all end on a whole byte.
    if (bits) out += char((acc << (8 - bits)) & 0xFF);
  }
  return out;
}

// Blocks of 16 x 16 pixels, each of its own value, so that any pixel moved or lost shows.
unsigned block(int x, int y) { return unsigned((x / 16) * 4 + y / 16); }

// Width and height are fixed at 64, so data must hold kSide rows of kSide pixels. The marker key
// goes into every image made here, which lets a test search the copy for the old dictionary.
std::string image_object(const std::string& dict, const std::string& data) {
  return fixture::stream(
      "/Type /XObject /Subtype /Image /Width 64 /Height 64 " + dict + " " + kOldKey, data);
}

std::string flate(const std::string& dict, const std::string& samples) {
  return image_object(dict + " /Filter /FlateDecode", fixture::deflated(samples));
}

// The greys run from 30 for block 0 to 225 for block 15. None is 0, so a black sample in the copy
// cannot be one left over from the source.
std::string grey_flate() {
  return flate("/ColorSpace /DeviceGray /BitsPerComponent 8",
               bytes_of([](int x, int y, int) { return 30 + 13 * block(x, y); }, 1, 8));
}

// The comment sits inside the JPEG data, where the marker key does not reach: finding it in the
// copy would mean that the source's coded bytes, or their metadata, were carried over.
std::string grey_jpeg() {
  const std::string jpeg = fixture::grey_jpeg("SOURCE-JPEG-COMMENT", kSide);
  return image_object("/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode", jpeg);
}

// Squares of 4 x 4 pixels, so every row changes value 15 times and a shifted or lost pixel shows
// even at one bit a sample.
unsigned checker(int x, int y) { return ((x / 4) + (y / 4)) % 2; }

// MuPDF does the Group 4 coding, which /K -1 declares to the reader. The bytes are copied into a
// string before the buffer is dropped, and the buffer is dropped while its context still exists.
std::string bilevel_fax() {
  const std::string samples = bytes_of([](int x, int y, int) { return checker(x, y); }, 1, 1);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_buffer* g4 = fz_compress_ccitt_fax_g4(
      ctx, reinterpret_cast<const unsigned char*>(samples.data()), kSide, kSide);
  const std::string data(reinterpret_cast<const char*>(g4->data), g4->len);
  fz_drop_buffer(ctx, g4);
  fz_drop_context(ctx);
  return image_object(
      "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 64 /Rows 64 >>",
      data);
}

// Each channel lies 30 above the one before, as in 40, 70, 100 for block 0, so channels that swap
// places show as well as pixels that do.
std::string rgb_flate() {
  return flate("/ColorSpace /DeviceRGB /BitsPerComponent 8",
               bytes_of([](int x, int y, int c) { return 40 + 11 * block(x, y) + 30 * c; }, 3, 8));
}

std::string indexed_flate() {
  // Palette: white, red, black, green; the blocks use all but black.
  return flate(
      "/ColorSpace [/Indexed /DeviceRGB 3 <FFFFFFFF0000000000 00FF00>] /BitsPerComponent 2",
      bytes_of(
          [](int x, int y, int) {
            // Index 2, the black entry, never occurs in the source, so a pixel with zero in all
            // three channels can only come from blanking.
            return std::vector<unsigned>{0, 1, 3}[block(x, y) % 3];
          },
          1, 2));
}

// The black channel stays 0 throughout and the other three carry the block's value, so a blanked
// pixel differs from the source's in the converted colours too.
std::string cmyk_flate() {
  return flate(
      "/ColorSpace /DeviceCMYK /BitsPerComponent 8",
      bytes_of([](int x, int y, int c) { return c == 3 ? 0 : 20 + 12 * block(x, y); }, 4, 8));
}

// Ties a drawing matrix to the pixels the strip should cover. The first digit of cm picks the
// axis: '6' means upright and tests columns, and whatever else is taken as turned and tests rows,
// so a new placement must fit that reading.
struct Placement {
  const char* name;
  const char* cm;
  bool covered(int x, int y) const { return (cm[0] == '6' ? x : y) >= kFirstCovered; }
  // Pixel 47 ends exactly where the strip begins, so it is neither covered nor clear: the tests
  // let it be blanked or kept. Clear pixels are 0 to 46.
  bool clear(int x, int y) const { return (cm[0] == '6' ? x : y) < kFirstCovered - 1; }
};
const Placement kUpright{"upright", "640 0 0 640 0 0"};
// Maps (u, v) in the unit square to (640 - 640v, 640u). Row 48 from the top has v = 1 - 48/64 =
// 0.25 and lands at x = 480, where the strip starts.
const Placement kTurned{"turned", "0 640 -640 0 640 0"};

// The image becomes object 1, which the page's resources name /Scan. Objects a test adds
// afterwards count on from 2.
fixture::PdfBuilder page_with(const std::string& object, const std::string& content) {
  fixture::PdfBuilder b;
  auto& page = b.add_page(640, 640);
  b.objects.push_back(object);
  page.xobject_entries = "/Scan {obj:1}";
  page.content = content;
  return b;
}

// The q and Q around each drawing undo its matrix, so several can be joined in one content stream
// without their matrices multiplying.
std::string draw(const char* cm, const char* name = "Scan") {
  return std::string("q ") + cm + " cm /" + name + " Do Q\n";
}

class ImagePixels : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the tests can call both tools
  // without asking again.
  void SetUp() override {
    for (const char* tool : {"pdfimages", "qpdf"})
      if (!fixture::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  }

  // No terms are passed, so the strip is all that asks for marks, and the empty label keeps text
  // out of the result. Each run overwrites a.pdf: read what a test needs from source() before the
  // next run.
  redact::Result run(const fixture::PdfBuilder& b, redact::ImageHandling images,
                     const char* strip = kStrip, int threads = 1) {
    b.save(dir.file("a.pdf"));
    redact::JobOptions o;
    o.strip = strip;
    o.label = "";
    o.images = images;
    o.threads = threads;
    return redact::redact_file(dir.file("a.pdf"), o, {}, context);
  }
  std::string source() const { return dir.file("a.pdf"); }

  // The context is built from the library, so it must be declared after it; members are destroyed
  // in reverse order, the context first.
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

// Every channel of every pixel the placement puts under the strip is `blank` (within
// tolerance); every pixel clear of it is as the source's.
void expect_blanked(const ExtractedImage& before, const ExtractedImage& after,
                    const Placement& where, int blank, int tolerance) {
  // Comparing by position needs equal sizes and channels. A failed ASSERT leaves only this
  // function, and the calling test goes on.
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  ASSERT_EQ(after.channels, before.channels);
  // Counting first gives one failure with a total instead of one for each bad sample.
  int wrong_under = 0, changed_clear = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      for (int c = 0; c < after.channels; ++c) {
        const int now = after.at(x, y)[c];
        if (where.covered(x, y) && std::abs(now - blank) > tolerance) ++wrong_under;
        if (where.clear(x, y) && std::abs(now - before.at(x, y)[c]) > tolerance) ++changed_clear;
      }
  EXPECT_EQ(wrong_under, 0) << "samples under the mark that are not blank";
  EXPECT_EQ(changed_clear, 0) << "samples clear of the mark that changed";
}

TEST_F(ImagePixels, BlanksOnlyThePixelsUnderTheMarksAndKeepsTheCoding) {
  const struct {
    const char* name;
    std::string object;
    const char* encoding;  // in the copy, as pdfimages names it
    int black;             // as poppler converts it
    int tolerance;
  } kinds[] = {
      {"grey, deflated", grey_flate(), "image", 0, 0},
      {"grey, JPEG", grey_jpeg(), "jpeg", 0, 12},
      {"bilevel, fax", bilevel_fax(), "ccitt", 0, 0},
      {"RGB, deflated", rgb_flate(), "image", 0, 0},
      {"indexed, 2 bits", indexed_flate(), "image", 0, 0},
      {"CMYK, deflated", cmyk_flate(), "image", 0, 8},
  };
  for (const auto& kind : kinds)
    for (const Placement& where : {kUpright, kTurned}) {
      SCOPED_TRACE(std::string(kind.name) + ", " + where.name);
      // The source is written inside run, so its images can only be listed and extracted after
      // this call.
      const auto r = run(page_with(kind.object, draw(where.cm)), redact::ImageHandling::Pixels);
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.notices.empty());
      const auto listed_before = fixture::pdfimages_list(source());
      const auto listed = fixture::pdfimages_list(r.dst);
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_EQ(listed[0].encoding, kind.encoding);
      // Depth and colour are compared with the source's own listing, so an image that was expanded
      // to grey or RGB on the way fails even if its pixels look right.
      EXPECT_EQ(listed[0].bpc, listed_before[0].bpc);
      EXPECT_EQ(listed[0].color, listed_before[0].color);
      const auto before = fixture::pdfimages_extract(source());
      const auto after = fixture::pdfimages_extract(r.dst);
      ASSERT_EQ(after.size(), 1u);
      expect_blanked(before[0], after[0], where, kind.black, kind.tolerance);
      std::string report;
      EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
      const std::string dump = fixture::qpdf_decoded_dump(r.dst);
      // The marker shows the old dictionary even where no page refers to it any longer, which
      // extracting the images would miss.
      EXPECT_EQ(dump.find("InkveilSourceImage"), std::string::npos) << "the old image is kept";
      EXPECT_EQ(dump.find("SOURCE-JPEG-COMMENT"), std::string::npos) << "the JPEG's metadata";
    }
}

TEST_F(ImagePixels, MasksLoseTheCoveredShapeToo) {
  // A stencil drawn on its own: its left half paints nothing, the rest is a checker board.
  const std::string stencil =
      image_object("/ImageMask true /BitsPerComponent 1",
                   bytes_of([](int x, int y, int) { return x < 16 ? 1u : checker(x, y); }, 1, 1));
  // A grey picture with a soft mask of its own.
  const std::string smask = fixture::stream(
      "/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8",
      bytes_of([](int x, int y, int) { return checker(x, y) * 255; }, 1, 8));
  // The soft mask is named as object 2 before it exists, so it must be the first object pushed
  // after the picture.
  fixture::PdfBuilder masked =
      page_with(flate("/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask {obj:2}",
                      bytes_of([](int x, int y, int) { return 30 + 13 * block(x, y); }, 1, 8)),
                draw(kUpright.cm));
  masked.objects.push_back(smask);

  const auto r1 =
      run(page_with(stencil, "0 0 1 rg " + draw(kUpright.cm)), redact::ImageHandling::Pixels);
  auto before = fixture::pdfimages_extract(source());
  auto after = fixture::pdfimages_extract(r1.dst);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(fixture::pdfimages_list(r1.dst)[0].type, "stencil");
  // Pixel (0, 0) lies in the columns below 16, whose samples are all 1 and paint nothing. Reading
  // the value from there avoids assuming how pdfimages writes a stencil's two states.
  const int unpainted = before[0].at(0, 0)[0];
  expect_blanked(before[0], after[0], kUpright, unpainted, 0);

  const auto r2 = run(masked, redact::ImageHandling::Pixels);
  const auto listed = fixture::pdfimages_list(r2.dst);
  ASSERT_EQ(listed.size(), 2u);
  // The indexes below depend on this order: 0 is the picture, 1 its soft mask.
  EXPECT_EQ(listed[1].type, "smask");
  before = fixture::pdfimages_extract(source());
  after = fixture::pdfimages_extract(r2.dst);
  ASSERT_EQ(after.size(), 2u);
  expect_blanked(before[0], after[0], kUpright, 0, 0);
  // Blanking the picture alone would leave the mask's checker board visible as a shape in the
  // black area, so the mask must become uniform there too.
  expect_blanked(before[1], after[1], kUpright, 255, 0);  // opaque over the black
  EXPECT_TRUE(fixture::qpdf_check(r2.dst));
  EXPECT_EQ(fixture::qpdf_decoded_dump(r2.dst).find("InkveilSourceImage"), std::string::npos);
}

TEST_F(ImagePixels, EachDrawingOfAnImageIsJudgedWhereItIsDrawn) {
  // Drawn over the whole page and small at the bottom left, clear of the strip; the same
  // image small on a second page.
  fixture::PdfBuilder b = page_with(grey_flate(), draw(kUpright.cm) + draw("100 0 0 100 10 10"));
  auto& second = b.add_page(640, 640);
  second.xobject_entries = "/Scan {obj:1}";
  second.content = draw("100 0 0 100 10 10");
  const auto r = run(b, redact::ImageHandling::Pixels);
  const auto listed = fixture::pdfimages_list(r.dst);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].object, listed[1].object);
  EXPECT_EQ(listed[2].object, listed[1].object);  // both clear drawings keep the one source
  const auto source_image = fixture::pdfimages_extract(source())[0];
  const auto after = fixture::pdfimages_extract(r.dst);
  expect_blanked(source_image, after[0], kUpright, 0, 0);
  // They keep it without what the strip covers at the first: the image object itself lost it.
  expect_blanked(source_image, after[1], kUpright, 0, 0);
  expect_blanked(source_image, after[2], kUpright, 0, 0);
}

// One image drawn under the strip and again where a clip hides the part the strip covers: no
// image the copy holds keeps that part, whether the touched drawing went whole or lost pixels.
TEST_F(ImagePixels, AnImageDrawnAgainKeepsNothingAMarkCoveredAtAnotherDrawing) {
  for (const auto images : {redact::ImageHandling::Remove, redact::ImageHandling::Pixels}) {
    SCOPED_TRACE(images == redact::ImageHandling::Remove ? "remove" : "pixels");
    const fixture::PdfBuilder b =
        page_with(grey_flate(),
                  draw(kUpright.cm) + "q 10 10 30 100 re W n " + draw("100 0 0 100 10 10") + "Q\n");
    const auto r = run(b, images);
    const auto source_image = fixture::pdfimages_extract(source())[0];
    const auto after = fixture::pdfimages_extract(r.dst);
    ASSERT_EQ(after.size(), images == redact::ImageHandling::Remove ? 1u : 2u);
    for (const auto& image : after) expect_blanked(source_image, image, kUpright, 0, 0);
    EXPECT_TRUE(fixture::qpdf_check(r.dst));
  }
}

TEST_F(ImagePixels, ImagesInFormsAreJudgedWhereTheFormPutsThem) {
  // The builder's 2 x 2 image over 640 points, drawn by a form moved by its /Matrix: its right
  // column spans 320..640 points before the move, and the strip starts at 480.
  const struct {
    const char* matrix;
    bool right_column_blanked;
  } cases[] = {{"1 0 0 1 100 0", true}, {"1 0 0 1 -160 0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix);
    fixture::PdfBuilder b;
    auto& page = b.add_page(640, 640);
    fixture::Form form;
    form.name = "Fm1";
    form.content = draw(kUpright.cm, "Im1");
    form.matrix = c.matrix;
    page.forms.push_back(form);
    page.content = "/Fm1 Do\n";
    const auto r = run(b, redact::ImageHandling::Pixels);
    const auto before = fixture::pdfimages_extract(source());
    const auto after = fixture::pdfimages_extract(r.dst);
    ASSERT_EQ(after.size(), 1u);
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(after[0].at(0, y)[0], before[0].at(0, y)[0]);
      const bool black =
          after[0].at(1, y)[0] == 0 && after[0].at(1, y)[1] == 0 && after[0].at(1, y)[2] == 0;
      EXPECT_EQ(black, c.right_column_blanked) << "row " << y;
    }
  }
}

TEST_F(ImagePixels, InlineImagesAreBlankedInPlace) {
  std::string hex;
  // Hex digits keep the image data free of bytes that could be taken for the closing EI. The loop
  // variable is unsigned so that values above 127, such as 225, do not give a negative index.
  for (unsigned char byte :
       bytes_of([](int x, int y, int) { return 30 + 13 * block(x, y); }, 1, 8)) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  fixture::PdfBuilder b;
  // Inline images use the short keys and filter names, and the > after the digits ends the hex
  // data.
  b.add_page(640, 640).content = std::string("q ") + kUpright.cm +
                                 " cm BI /W 64 /H 64 /CS /G /BPC 8 /F /AHx ID " + hex + "> EI Q\n";
  const auto r = run(b, redact::ImageHandling::Pixels);
  const auto before = fixture::pdfimages_extract(source());
  const auto after = fixture::pdfimages_extract(r.dst);
  ASSERT_EQ(after.size(), 1u);
  expect_blanked(before[0], after[0], kUpright, 0, 0);
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

// Whole removals, and the notice that says a page lost most of what it showed.
TEST_F(ImagePixels, APageThatLosesMostOfItsImageSaysSo) {
  // The notices are compared word for word, so a change to their wording has to be made here too.
  const std::string remove_notice =
      "page 1: an image covering most of the page was removed, so the page may now be blank: it "
      "is not a finished drawing (--images pixels keeps what the marks do not cover)";
  // The key makes samples 0 to 10 transparent. The source's greys start at 30 and all show, but a
  // pixel blanked to 0 would fall inside the key and turn see-through instead of black.
  const std::string keyed =
      image_object("/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [0 10]",
                   bytes_of([](int x, int y, int) { return 30 + 13 * block(x, y); }, 1, 8));
  // The small image spans x from 450 to 550, so it meets the strip but fills only about 2% of the
  // page and earns no notice. The one inside the strip spans 500 to 600 and has no pixel left to
  // keep, so it goes whole even in Pixels mode.
  const struct {
    const char* name;
    fixture::PdfBuilder pdf;
    redact::ImageHandling images;
    int images_left;
    std::vector<std::string> notices;
  } cases[] = {
      {"page-size image, removed",
       page_with(grey_flate(), draw(kUpright.cm)),
       redact::ImageHandling::Remove,
       0,
       {remove_notice}},
      {"turned page-size image, removed",
       page_with(grey_flate(), draw(kTurned.cm)),
       redact::ImageHandling::Remove,
       0,
       {remove_notice}},
      {"small image touching the strip",
       page_with(grey_flate(), draw("100 0 0 100 450 300")),
       redact::ImageHandling::Remove,
       0,
       {}},
      {"colour-keyed page-size image cannot be blanked",
       page_with(keyed, draw(kUpright.cm)),
       redact::ImageHandling::Pixels,
       0,
       {"page 1: an image covering most of the page could not be blanked in part and was "
        "removed, so the page may now be blank: it is not a finished drawing"}},
      {"image wholly inside the strip",
       page_with(grey_flate(), draw("100 0 0 600 500 10")),
       redact::ImageHandling::Pixels,
       0,
       {}},
      {"page-size image, blanked",
       page_with(grey_flate(), draw(kUpright.cm)),
       redact::ImageHandling::Pixels,
       1,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run(c.pdf, c.images);
    EXPECT_EQ(fixture::pdfimages_count(r.dst), c.images_left);
    EXPECT_EQ(r.notices, c.notices);
    EXPECT_TRUE(r.ok);
  }
}

// Only pages 1 and 3 hold an image. With four threads the pages may finish in another order, yet
// the list must equal the one from a single thread.
TEST_F(ImagePixels, NoticesComeInPageOrderWhateverTheThreads) {
  fixture::PdfBuilder b;
  b.objects.push_back(grey_flate());
  for (int i = 0; i < 4; ++i) {
    auto& page = b.add_page(640, 640);
    page.xobject_entries = "/Scan {obj:1}";
    page.content = i % 2 == 0 ? draw(kUpright.cm) : fixture::text(50, 300, 12, "plain");
  }
  const auto one = run(b, redact::ImageHandling::Remove, kStrip, 1);
  ASSERT_EQ(one.notices.size(), 2u);
  EXPECT_TRUE(one.notices[0].starts_with("page 1: ")) << one.notices[0];
  EXPECT_TRUE(one.notices[1].starts_with("page 3: ")) << one.notices[1];
  EXPECT_EQ(run(b, redact::ImageHandling::Remove, kStrip, 4).notices, one.notices);
}

// The pixels a placement puts under a mark, against a brute-force reading of many points in
// each pixel: none touched may be missed, none far from the mark taken.
TEST(ImagePlacement, CoveredPixelsMatchPointSampling) {
  // The first mark reaches past the image on three sides, so the result must be clipped to it. Its
  // left edge at 483 falls in column 30, which spans 480 to 496 and so counts as covered.
  const struct {
    const char* name;
    fz_matrix ctm;
    fz_rect mark;
  } cases[] = {
      {"upright", fz_make_matrix(640, 0, 0, 640, 0, 0), {483, -5, 700, 700}},
      {"turned", fz_make_matrix(0, 640, -640, 0, 640, 0), {100, 200, 333, 260}},
      {"rotated 30 degrees", fz_make_matrix(554, 320, -320, 554, 300, 10), {300, 300, 420, 340}},
      {"skewed and mirrored", fz_make_matrix(-400, 0, 150, 300, 500, 100), {250, 150, 330, 400}},
  };
  // Width and height differ so that mixing up rows and columns shows. Twelve steps give 13 x 13
  // sample points a pixel, border included.
  constexpr int w = 40, h = 30, steps = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const redact::ImagePlacement placement(c.ctm);
    std::vector<char> spans(w * h, 0);
    // Spans are half-open, x0 included and x1 not, and are flattened into a grid with one flag a
    // pixel.
    for (const auto& s : placement.pixels_under(c.mark, w, h))
      for (int x = s.x0; x < s.x1; ++x) spans[s.row * w + x] = 1;
    int missed = 0, far = 0, found = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool inside = false, near = false;
        for (int i = 0; i <= steps; ++i)
          for (int j = 0; j <= steps; ++j) {
            // Points of the pixel (u, v) in the image's unit square, row 0 at its top.
            const double u = (x + double(i) / steps) / w, v = 1 - (y + double(j) / steps) / h;
            const fz_point p = fz_transform_point(fz_make_point(float(u), float(v)), c.ctm);
            const bool in =
                p.x >= c.mark.x0 && p.x <= c.mark.x1 && p.y >= c.mark.y0 && p.y <= c.mark.y1;
            // Only points strictly within the pixel count, so one that shares just an edge with
            // the mark is not required to be found.
            if (in && i > 0 && i < steps && j > 0 && j < steps) inside = true;
            // One unit of slack around the mark lets the placement round outwards a little without
            // being counted as wrong.
            if (p.x >= c.mark.x0 - 1 && p.x <= c.mark.x1 + 1 && p.y >= c.mark.y0 - 1 &&
                p.y <= c.mark.y1 + 1)
              near = true;
          }
        if (inside && !spans[y * w + x]) ++missed;
        if (spans[y * w + x] && !near) ++far;
        found += spans[y * w + x];
      }
    // Guards against a case that proves nothing: with a mark that misses the image, both other
    // counts would be zero as well.
    EXPECT_GT(found, 0);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(far, 0);
  }
}

}  // namespace

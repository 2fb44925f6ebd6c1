// What the render that OCR reads holds: not the text whose font tells the truth (the text layer
// reads it exactly), but every font that lies and every optional content layer, on or off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawn_text.h"
#include "glyph_outlines.h"
#include "lying_font.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/text.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

class DrawnTextRender : public testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();

  // What OCR reads on the first page, its lines joined by spaces.
  std::string ocr_reading(const std::string& path) {
    redact::JobOptions o;
    const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, {"Hargreaves"});
    redact::mupdf::Document doc(
        ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
    redact::mupdf::FzPage page(
        ctx, redact::mupdf::guarded(ctx, [&] { return fz_load_page(ctx, &doc.get()->super, 0); }));
    const redact::DrawnText drawn = redact::read_drawn_text(ctx, page.get(), {}, *ocr);
    std::u32string read;
    for (const redact::DrawnReading& reading : drawn.readings)
      for (const redact::ReadLine& line : reading.lines) {
        for (const redact::ReadGlyph& g : line.glyphs) read += g.c;
        read += U' ';
      }
    std::string utf8;
    for (const char32_t c : read) utf8 += c < 0x80 ? char(c) : '?';
    return utf8;
  }
};

TEST_F(DrawnTextRender, LeavesOutTruthfulTextAndKeepsLyingFontsAndOutlines) {
  fixture::PdfBuilder pdf;
  fixture::Page& page = pdf.add_page(842, 595);
  fixture::add_lying_font(pdf, page, "FL");
  page.content = fixture::text(100, 400, 14, "Hargreaves") +
                 fixture::shown_text("FL", "Pemberton", {100, 300, 14, 0}) +
                 fixture::filled_lettering(ctx, "Ashcroft", {100, 200, 14, 0}) +
                 fixture::rect_stroke(20, 20, 802, 555);
  const std::string path = dir.file("fonts.pdf");
  pdf.save(path);
  // A person reads all three names.
  for (const char* name : {"Hargreaves", "Pemberton", "Ashcroft"})
    EXPECT_TRUE(fixture::tesseract_reads(path, 1, name)) << name;

  const std::string read = ocr_reading(path);
  EXPECT_EQ(read.find("Hargreaves"), std::string::npos) << read;
  EXPECT_NE(read.find("Pemberton"), std::string::npos) << read;
  EXPECT_NE(read.find("Ashcroft"), std::string::npos) << read;
}

// A layer named "Owners", off in the file unless `on`, holding the outlines of one name and the
// real text of another.
std::string layered_sheet(fz_context* ctx, bool on) {
  fixture::PdfBuilder pdf;
  pdf.objects.push_back("<< /Type /OCG /Name (Owners) >>");
  pdf.catalog_extra = "/OCProperties << /OCGs [{obj:1}] /D << /Order [{obj:1}] /OFF [" +
                      std::string(on ? "" : "{obj:1}") + "] >> >>";
  fixture::Page& page = pdf.add_page(842, 595);
  page.resources_extra = "/Properties << /L1 {obj:1} >>";
  page.content = fixture::rect_stroke(20, 20, 802, 555) + fixture::text(100, 100, 12, "Plan") +
                 "/OC /L1 BDC\n" + fixture::filled_lettering(ctx, "Hargreaves", {100, 400, 14, 0}) +
                 fixture::text(100, 300, 14, "Pemberton") + "EMC\n";
  return pdf.bytes();
}

// The copy with every layer switched on by default, as a viewer shows it when turned on.
std::string with_layers_on(fz_context* ctx, const std::string& path, const std::string& out) {
  redact::mupdf::Document doc(
      ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  redact::mupdf::guarded(ctx, [&] {
    for (int i = 0; i < pdf_count_layers(ctx, doc.get()); ++i)
      pdf_enable_layer(ctx, doc.get(), i, 1);
    pdf_set_layer_config_as_default(ctx, doc.get());
    pdf_save_document(ctx, doc.get(), out.c_str(), nullptr);
  });
  return out;
}

TEST_F(DrawnTextRender, ReadsWhatALayerThatIsOffHoldsAndTheCopyLosesIt) {
  const std::string off = dir.file("layer_off.pdf"), on = dir.file("layer_on.pdf");
  fixture::write_file(off, layered_sheet(ctx, false));
  fixture::write_file(on, layered_sheet(ctx, true));
  // The fixture is what it claims: the names show only when the layer is on.
  EXPECT_FALSE(fixture::tesseract_reads(off, 1, "Hargreaves"));
  EXPECT_TRUE(fixture::tesseract_reads(on, 1, "Hargreaves"));
  EXPECT_TRUE(fixture::tesseract_reads(on, 1, "Pemberton"));

  const std::string read = ocr_reading(off);
  EXPECT_NE(read.find("Hargreaves"), std::string::npos) << read;
  EXPECT_NE(read.find("Pemberton"), std::string::npos) << read;

  redact::JobOptions o;
  o.strip = "none";
  const redact::Result r = redact::redact_file(off, o, {"Hargreaves", "Pemberton"}, context);
  EXPECT_TRUE(r.ok) << (r.leaked.empty() ? "" : r.leaked[0]);
  std::vector<std::pair<std::string, int>> hits = r.hits;
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<std::pair<std::string, int>>{{"Hargreaves", 1}, {"Pemberton", 1}}));
  const std::string shown = with_layers_on(ctx, r.dst, dir.file("copy_on.pdf"));
  EXPECT_FALSE(fixture::tesseract_reads(shown, 1, "Hargreaves"));
  EXPECT_FALSE(fixture::tesseract_reads(shown, 1, "Pemberton"));
  EXPECT_TRUE(fixture::tesseract_reads(shown, 1, "Plan"));
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

// A name drawn as outlines between two slanted lines (a street on a site plan) is read turned
// level.
class SlantedName : public testing::TestWithParam<int> {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(SlantedName, IsFoundAndGoes) {
  fz_context* ctx = context.get();
  const double r = GetParam() * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
  const auto n = [](double v) { return fixture::pdf_number(v); };
  fixture::PdfBuilder pdf;
  pdf.add_page(842, 595).content =
      fixture::rect_stroke(20, 20, 802, 555) + "q " + n(c) + " " + n(s) + " " + n(-s) + " " + n(c) +
      " 400 300 cm\n" + fixture::line(-200, -8, 250, -8, 0.5) +
      fixture::line(-200, 22, 250, 22, 0.5) +
      fixture::filled_lettering(ctx, "Hargreaves", {-60, 0, 14, 0}) + "Q\n";
  const std::string src = dir.file("slanted.pdf");
  pdf.save(src);
  redact::JobOptions o;
  o.strip = "none";
  const redact::Result first = redact::redact_file(src, o, {"Hargreaves"}, context);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.hits, (std::vector<std::pair<std::string, int>>{{"Hargreaves", 1}}));
  // Read again, the copy shows the name no more.
  const std::string again = dir.file("again.pdf");
  std::filesystem::copy_file(first.dst, again);
  const redact::Result second = redact::redact_file(again, o, {"Hargreaves"}, context);
  EXPECT_TRUE(second.hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Angles, SlantedName, testing::Values(30, 45, -30, 150),
                         [](const testing::TestParamInfo<int>& info) {
                           return (info.param < 0 ? "minus_" : "") +
                                  std::to_string(std::abs(info.param));
                         });

}  // namespace

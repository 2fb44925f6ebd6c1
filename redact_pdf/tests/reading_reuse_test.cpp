// Tesseract reads the same pixels the same way: what a file's service read once (the source's
// regions) is not read again where the copy's render is the same, only where it changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawn_text.h"
#include "glyph_outlines.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "test_dir.h"

namespace {

class ReadingReuse : public testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  fz_context* ctx = context.get();

  // A sheet with two names as outlines far apart; the second one given.
  std::string sheet(const std::string& second, const std::string& file) {
    fixture::PdfBuilder pdf;
    pdf.add_page(420, 300).content =
        fixture::rect_stroke(10, 10, 400, 280) +
        fixture::filled_lettering(ctx, "Hargreaves", {40, 240, 14, 0}) +
        fixture::filled_lettering(ctx, second, {250, 60, 14, 0});
    pdf.save(dir.file(file));
    return dir.file(file);
  }

  // What the service reads on the file's page, as one text.
  std::string read(const std::string& path, redact::OcrService& ocr) {
    redact::mupdf::Document doc(
        ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
    redact::mupdf::FzPage page(
        ctx, redact::mupdf::guarded(ctx, [&] { return fz_load_page(ctx, &doc.get()->super, 0); }));
    const redact::DrawnText drawn = redact::read_drawn_text(ctx, page.get(), {}, ocr);
    std::string text;
    for (const redact::ReadLine& line : drawn.readings.at(0).lines) {
      for (const redact::ReadGlyph& g : line.glyphs) text += g.c < 0x80 ? char(g.c) : '?';
      text += '\n';
    }
    return text;
  }
};

TEST_F(ReadingReuse, OnlyTheRegionThatChangedIsReadAgain) {
  redact::JobOptions o;
  const std::unique_ptr<redact::OcrService> ocr = redact::start_ocr(o, {"Hargreaves"});
  ASSERT_TRUE(ocr);
  const std::string first = read(sheet("Pemberton", "first.pdf"), *ocr);
  const size_t whole = ocr->images_read();
  ASSERT_GT(whole, 0u);
  EXPECT_NE(first.find("Pemberton"), std::string::npos) << first;

  // The same page again: nothing is read, and the reading holds.
  EXPECT_EQ(read(dir.file("first.pdf"), *ocr), first);
  EXPECT_EQ(ocr->images_read(), whole);

  // One name changed: its region alone is read, and what it now shows is what is read.
  const std::string changed = read(sheet("Ashcroft", "second.pdf"), *ocr);
  const size_t again = ocr->images_read() - whole;
  EXPECT_GT(again, 0u);
  EXPECT_LT(again, whole);
  EXPECT_NE(changed.find("Ashcroft"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("Pemberton"), std::string::npos) << changed;
  EXPECT_NE(changed.find("Hargreaves"), std::string::npos) << changed;
}

}  // namespace

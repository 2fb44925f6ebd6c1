// A term in a font's name: an embedded font, or one no viewer has, is named anew in the copy; a
// standard font that is not embedded keeps the name viewers need to find it, with a notice; a
// standard name of PDF's own (an annotation's intent) is no text at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool holds(const std::string& haystack, const std::string& needle) {
  return lower(haystack).find(lower(needle)) != std::string::npos;
}

class FontNames : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  // The page draws "Plan" in /F5, the font given (its descriptor the second extra object).
  redact::Result redact(const std::string& font, const std::string& descriptor,
                        const std::string& term, const std::string& extra = "",
                        const std::string& font_program = "") {
    fixture::PdfBuilder b;
    auto& page = b.add_page(600, 400);
    page.content = "BT /F5 12 Tf 50 300 Td (Plan) Tj ET\n" + fixture::text(50, 100, 12, "Keep");
    page.font_entries = "/F5 {obj:1}";
    b.objects = {font, descriptor};
    if (!font_program.empty())
      b.objects.push_back(fixture::stream("/Subtype /Type1C", font_program));
    if (!extra.empty()) {
      b.objects.push_back(extra);
      page.extra = "/Annots [{obj:" + std::to_string(b.objects.size()) + "}]";
    }
    b.save(dir.file("f.pdf"));
    redact::JobOptions o;
    o.strip = "none";
    o.ocr = false;
    return redact::redact_file(dir.file("f.pdf"), o, {term}, context);
  }

  // The engine's own Times, as an embedded CFF program.
  std::string times_program() {
    fz_context* ctx = context.get();
    int size = 0;
    const unsigned char* data = redact::mupdf::guarded(
        ctx, [&] { return fz_lookup_base14_font(ctx, "Times-Roman", &size); });
    return std::string(reinterpret_cast<const char*>(data), size_t(size));
  }
};

std::string descriptor(const std::string& name, const std::string& extra = "") {
  return "<< /Type /FontDescriptor /FontName /" + name +
         " /Flags 34 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 700 /Descent -200 "
         "/CapHeight 700 /StemV 80 " +
         extra + " >>";
}

std::string simple_font(const std::string& name) {
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
         " /Encoding /WinAnsiEncoding /FontDescriptor {obj:2} >>";
}

TEST_F(FontNames, AnEmbeddedFontIsNamedAnew) {
  const auto r =
      redact(simple_font("AAAAAG+Times-Roman"),
             descriptor("AAAAAG+Times-Roman", "/FontFamily (Times Roman) /FontFile3 {obj:3}"),
             "Roman", "", times_program());
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_TRUE(r.notices.empty()) << testing::PrintToString(r.notices);
  EXPECT_FALSE(holds(fixture::pikepdf_texts(r.dst), "Roman"));
  EXPECT_TRUE(holds(fixture::qpdf_decoded_dump(r.dst), "/AAAAAG+Font"));
  const std::string text = fixture::pdftotext(r.dst);
  EXPECT_TRUE(holds(text, "Plan")) << text;
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

TEST_F(FontNames, AFontNoViewerHasIsNamedAnew) {
  const auto r =
      redact(simple_font("ClientCorpSans,Bold"), descriptor("ClientCorpSans,Bold"), "ClientCorp");
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_FALSE(holds(fixture::pikepdf_texts(r.dst), "ClientCorp"));
  EXPECT_TRUE(holds(fixture::pdftotext(r.dst), "Plan"));
}

TEST_F(FontNames, AStandardFontThatIsNotEmbeddedKeepsItsNameWithANotice) {
  // The label's own font is Helvetica as well.
  const auto r = redact(simple_font("Helvetica"), descriptor("Helvetica"), "Helvetica");
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  ASSERT_EQ(r.notices.size(), 1u) << testing::PrintToString(r.notices);
  EXPECT_TRUE(holds(r.notices[0], "standard font name Helvetica")) << r.notices[0];
  EXPECT_TRUE(holds(fixture::pikepdf_texts(r.dst), "/Helvetica"));
  EXPECT_TRUE(holds(fixture::pdftotext(r.dst), "Plan"));
}

TEST_F(FontNames, AnAnnotationsIntentIsNoText) {
  const auto r = redact(simple_font("Helvetica"), descriptor("Helvetica"), "Typewriter",
                        "<< /Type /Annot /Subtype /FreeText /Rect [300 300 400 330] /IT "
                        "/FreeTextTypewriter /DA (/Helv 10 Tf 0 g) /Contents (note) >>");
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_TRUE(holds(fixture::pikepdf_texts(r.dst), "FreeTextTypewriter"));
}

}  // namespace

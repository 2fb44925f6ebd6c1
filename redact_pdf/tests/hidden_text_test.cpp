// Text that only a byte reader shows: the trailer's identifier, the text tags of a colour
// profile, and strings in encodings other than Latin-1. Each case places one word in one place:
// a term, which the check must report in a plain copy and the redaction must remove (or, where
// nothing can remove it, report), and a harmless word, which must stay. qpdf's decoded dump is
// the second reader.
#include <gtest/gtest.h>

#include <functional>

#include "icc_profile.h"
#include "jpeg_image.h"
#include "leak_check.h"
#include "one_word_fixture.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

const std::string kHarmless = "Levels";

struct Case {
  const char* place;
  std::string term;
  OneWordFixture::Build build;
  bool removable = true;        // false: nothing can take it out, so the check reports it
  bool gone_on_saving = false;  // every copy drops it, a plain one too
  bool seen_by_qpdf = true;     // false: qpdf shows it encoded (Flate before DCT, a hex string)
  std::function<void(const std::string& copy)> still_draws = nullptr;  // checks the redacted copy
};

// The word in PDFDocEncoding: the test's words use only ASCII and "Œ".
std::string pdfdoc(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.compare(i, 2, "\xc5\x92") == 0) {
      out += '\x96';
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

fixture::IccTexts icc(const std::string& ascii, const std::string& unicode,
                      const std::string& manufacturer = "",
                      const std::string& copyright = "No copyright") {
  fixture::IccTexts t;
  t.description_ascii = ascii;
  t.description_unicode = unicode;
  t.manufacturer = manufacturer;
  t.copyright = copyright;
  return t;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += digits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

// An RGB profile with these texts, which the page paints with.
void profile(fixture::PdfBuilder& b, fixture::Page& page, const fixture::IccTexts& texts) {
  b.objects.push_back(fixture::stream("/N 3", fixture::icc_profile(texts)));
  page.resources_extra = "/ColorSpace << /CS0 [/ICCBased {obj:1}] >>";
  page.content += "/CS0 cs 0.2 0.4 0.6 sc 10 10 50 50 re f\n";
}

// A stamp whose appearance draws a JPEG image, stored with these filters.
void stamp_with_image(fixture::PdfBuilder& b, fixture::Page& page, const std::string& filters,
                      const std::string& data) {
  page.extra = "/Annots [{obj:1}]";
  b.objects.push_back(
      "<< /Type /Annot /Subtype /Stamp /Rect [100 100 200 200] /AP << /N {obj:2} >> >>");
  b.objects.push_back(fixture::stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Im9 {obj:3} "
      ">> >>",
      "q 100 0 0 100 0 0 cm /Im9 Do Q"));
  b.objects.push_back(
      fixture::stream("/Type /XObject /Subtype /Image /Width 16 /Height 16 "
                      "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter " +
                          filters,
                      data));
}

// The image's dark left edge, as poppler draws it: the codec data still decodes.
void image_is_drawn(const std::string& copy) {
  const fixture::Raster page = fixture::pdftoppm(copy, 1, 36);
  ASSERT_GT(page.width, 60);
  EXPECT_LT(page.at(53, 275)[0], 80);  // (106, 150) in page space, half a pixel a point
}

class HiddenText : public OneWordFixture {
 protected:
  void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.place);
      const std::string src = write(c.build, c.term, "term.pdf");
      const std::string holder = c.gone_on_saving ? src : plain_copy(src);
      if (c.seen_by_qpdf) {
        EXPECT_TRUE(fixture::dump_holds(fixture::qpdf_decoded_dump(holder), c.term));
      }
      EXPECT_EQ(redact::leak_check(context.get(), holder, {c.term}),
                std::vector<std::string>{c.term});

      const auto r = redact(src, c.term);
      std::string report;
      EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
      const std::string dump = fixture::qpdf_decoded_dump(r.dst);
      if (c.removable) {
        EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
        EXPECT_FALSE(fixture::dump_holds(dump, c.term));
      } else {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.leaked, std::vector<std::string>{c.term});
        EXPECT_TRUE(fixture::dump_holds(dump, c.term) || !c.seen_by_qpdf);
      }
      EXPECT_NE(fixture::pdftotext(r.dst).find("Plan"), std::string::npos);
      EXPECT_EQ(fixture::pdfimages_count(r.dst), fixture::pdfimages_count(src));
      if (c.still_draws) c.still_draws(r.dst);

      const auto harmless = redact(write(c.build, kHarmless, "harmless.pdf"), c.term);
      EXPECT_TRUE(harmless.ok);
      EXPECT_TRUE(fixture::qpdf_check(harmless.dst));
      if (!c.gone_on_saving && c.seen_by_qpdf) {
        EXPECT_TRUE(fixture::dump_holds(fixture::qpdf_decoded_dump(harmless.dst), kHarmless));
      }
    }
  }
};

TEST_F(HiddenText, TheTrailersIdentifierIsNewInEveryCopy) {
  check_cases({
      {"both halves of /ID", "Quillfeather",
       [](auto& b, auto&, const std::string& w) {
         b.trailer_extra = "/ID [(" + w + ") (" + w + ")]";
       },
       true, true},
  });
}

TEST_F(HiddenText, AColourProfilesTextsAreOverwrittenInPlace) {
  check_cases({
      {"ICC description, ASCII", "Quillfeather",
       [](auto& b, auto& p, const std::string& w) { profile(b, p, icc("sRGB " + w, "sRGB")); }},
      {"ICC description, UTF-16BE", "Œuvre",
       [](auto& b, auto& p, const std::string& w) { profile(b, p, icc("sRGB", w + " display")); }},
      {"ICC multi-localized text, UTF-16BE", "Œuvre",
       [](auto& b, auto& p, const std::string& w) { profile(b, p, icc("sRGB", "", w)); }},
      {"ICC copyright, a short term", "QX7",
       [](auto& b, auto& p, const std::string& w) {
         profile(b, p, icc("sRGB", "", "", "(c) " + w + " works"));
       }},
  });
}

TEST_F(HiddenText, AnImageCodecsCommentIsOverwrittenInPlace) {
  check_cases({
      {"JPEG comment", "Quillfeather",
       [](auto& b, auto& p, const std::string& w) {
         stamp_with_image(b, p, "/DCTDecode", fixture::grey_jpeg("Made for " + w));
       },
       true, false, true, image_is_drawn},
      {"JPEG comment under Flate", "Quillfeather",
       [](auto& b, auto& p, const std::string& w) {
         stamp_with_image(b, p, "[/FlateDecode /DCTDecode]",
                          fixture::deflated(fixture::grey_jpeg("Made for " + w)));
       },
       true, false, false, image_is_drawn},
  });
}

TEST_F(HiddenText, StringsAreReadInTheirOwnEncoding) {
  check_cases({
      {"PDFDocEncoding in the information dictionary", "Œuvre",
       [](auto& b, auto&, const std::string& w) { b.info = "/Title (" + pdfdoc(w) + " plans)"; }},
      {"UTF-8 after its mark in the information dictionary", "Œuvre",
       [](auto& b, auto&, const std::string& w) { b.info = "/Subject (\xef\xbb\xbf" + w + ")"; }},
      {"PDFDocEncoding under a key no reader knows", "Œuvre",
       [](auto& b, auto&, const std::string& w) { b.catalog_extra = "/Zed (" + pdfdoc(w) + ")"; },
       false},
      {"UTF-8 after its mark under a key no reader knows, a short term", "QX7",
       [](auto& b, auto&, const std::string& w) {
         b.catalog_extra = "/Zed (\xef\xbb\xbf" + w + ")";
       },
       false},
  });
}

// Binary data that no rule can clean is still read for its text: the check reports the term.
TEST_F(HiddenText, TextInsideBinaryDataNothingDrawsIsReported) {
  check_cases({
      {"UTF-16BE in a binary string", "Quillfeather",
       [](auto& b, auto&, const std::string& w) {
         b.catalog_extra = "/Zed <000102" + hex(fixture::utf16be("signed by " + w)) + "0304>";
       },
       false, false, false},
      {"UTF-16BE in a private stream", "Quillfeather",
       [](auto& b, auto&, const std::string& w) {
         b.objects.push_back(fixture::stream(
             "", std::string("\0\1\2\3", 4) + fixture::utf16be("signed by " + w) + "\4"));
         b.catalog_extra = "/Zed {obj:1}";
       },
       false},
  });
}

}  // namespace

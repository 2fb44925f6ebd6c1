// The whole-file scan: a term anywhere in the copy makes it leak, whichever reader shows it.
#include "file_scan.h"

#include <gtest/gtest.h>

#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

TEST(FileScan, ContentStreamStringsAndComments) {
  struct Row {
    std::string content, expected;
  };
  const std::vector<Row> rows = {
      {"BT (Hello) Tj ET", "Hello\n"},
      {"(a\\(b\\)c) Tj (nested (x) y) Tj", "a(b)c\nnested (x) y\n"},
      {"(\\101\\102C) Tj (tab\\tend)", "ABC\ntab\tend\n"},
      {"<48656c6c6f> Tj <414> Tj", "Hello\nA@\n"},
      {"<< /ActualText (ZORBAX) >> BDC EMC", "ZORBAX\n"},
      {"% ZORBAX secret\n0 0 m", " ZORBAX secret\n"},
      {"BI /W 1 /H 1 ID (ZOR)BAX) EI (after) Tj", "after\n"},
      {std::string("(\xfe\xff\x00Z\x00O) Tj", 11), "ZO\n"},
      // Two-byte codes: each byte a character, NULs kept so that no letters join across them.
      {"<0041006300650301> Tj", std::string("\0A\0c\0e\x03\x01\n", 9)},
      {"(caf\xe9)", "caf\xc3\xa9\n"},
      {"(\\226uvre) Tj", "\xc5\x92uvre\n"},  // PDFDocEncoding, not Latin-1
      {"(\xef\xbb\xbfQX7) Tj", "QX7\n"},
      {"1 0 0 1 12 40 cm 0.5 w", ""},
      // A show's pieces are one run, as readers show them; a wide shift is a blank.
      {"[(not).2(e).2(d )] TJ [(Acme) -250 (Widgets)]TJ", "noted \nAcme Widgets\n"},
      {"[<4142> 12 (C)] TJ", "ABC\n"},
      {"[3 2] 0 d [(a) (b)] /P BDC", "a\nb\n"},
      // A tab among a shown string's codes draws nothing; in a property it is a blank.
      {"(Acme\\tWidgets) Tj [(Acme\t) (Widgets)] TJ <41090A42>'",
       "Acme\xEF\xBF\xBDWidgets\nAcme\xEF\xBF\xBDWidgets\nA\xEF\xBF\xBD\xEF\xBF\xBD"
       "B\n"},
      {"/Span << /ActualText (Acme\\tWidgets) >> BDC", "Acme\tWidgets\n"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(redact::content_stream_strings(r.content), r.expected) << r.content;
}

class LeakCheckScan : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  std::vector<std::string> leaked(const fixture::PdfBuilder& b,
                                  const std::vector<std::string>& terms) {
    b.save(dir.file("s.pdf"));
    return redact::leak_check(context.get(), dir.file("s.pdf"), terms);
  }
};

TEST_F(LeakCheckScan, FindsTermsThatNoPageReaderShows) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(600, 600);
  p.content = "/Span << /ActualText (ZORBAX Ltd) >> BDC " + fixture::text(50, 500, 12, "Hello") +
              " EMC\n% drawn for QX7 only\n";
  p.extra = "/Annots [{obj:1}]";
  b.objects = {
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI "
      "(http://client-corp.example/) >> >>",
      fixture::stream("", "<xdp:xdp><value>Projektname</value></xdp:xdp>"),
      "<< /Kaiser-Holding [{page:1} /Fit] >>",
  };
  b.catalog_extra = "/AcroForm << /Fields [] /XFA {obj:2} >> /Dests {obj:3}";
  EXPECT_EQ(
      leaked(b, {"ZORBAX", "QX7", "client-corp", "Projektname", "Kaiser", "Hello", "absent"}),
      (std::vector<std::string>{"Hello", "Kaiser", "Projektname", "QX7", "ZORBAX", "client-corp"}));
}

TEST_F(LeakCheckScan, OperatorsNumbersAndStandardNamesNeverLeak) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(600, 600);
  p.content = fixture::text(50, 500, 12, "Hello") + fixture::line(10, 10, 1234, 20);
  // PDF's own words that MuPDF's table of names lacks are no leak either.
  b.catalog_extra = "/PageLayout /SinglePage /PageMode /UseThumbs "
                    "/ViewerPreferences << /Direction /L2R /Duplex /DuplexFlipLongEdge >>";
  b.objects = {"<< /Type /FontDescriptor /FontName /Helvetica /FontWeight 400 /FontFamily (x) "
               "/CharSet (/A/at/comma/one) >>"};
  EXPECT_EQ(leaked(b, {"BT", "Tj", "1234", "re", "Type", "WinAnsiEncoding", "Page", "F1", "12",
                       "Single", "Thumbs", "Duplex", "LongEdge", "Weight", "Family", "at", "one"}),
            std::vector<std::string>{});
}

// Word processors and CAD exporters draw words in kerned pieces: the short words inside them
// are no words to a reader.
TEST_F(LeakCheckScan, PiecesOfAShowAreReadAsOneRun) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content =
      "BT /F1 12 Tf 50 500 Td [(not).2(e).2(d )] TJ ET BT /F1 12 Tf 50 450 Td "
      "[(ORG)-.3(A)9(NIZATI)(ON)] TJ ET\n";
  b.save(dir.file("p.pdf"));
  const std::string shown = fixture::pdftotext(dir.file("p.pdf"));
  EXPECT_NE(shown.find("noted"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ORGANIZATION"), std::string::npos) << shown;
  EXPECT_EQ(leaked(b, {"not", "on", "a", "e"}), std::vector<std::string>{});
  EXPECT_EQ(leaked(b, {"noted", "ORGANIZATION"}),
            (std::vector<std::string>{"ORGANIZATION", "noted"}));
}

// A tab among the codes a string shows draws nothing: readers show "AcmeWidgets", and the
// phrase "Acme Widgets" is not there.
TEST_F(LeakCheckScan, ATabAmongShownCodesIsNoBlank) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = "BT /F1 12 Tf 50 500 Td (Acme\\tWidgets) Tj ET\n";
  b.save(dir.file("t.pdf"));
  const std::string shown = fixture::pdftotext(dir.file("t.pdf"));
  EXPECT_NE(shown.find("AcmeWidgets"), std::string::npos) << shown;
  EXPECT_EQ(leaked(b, {"Acme Widgets"}), std::vector<std::string>{});
  EXPECT_EQ(leaked(b, {"Widgets"}), std::vector<std::string>{"Widgets"});
}

// Fonts list glyph names, which name shapes: no reader shows "quotesingle" as text.
TEST_F(LeakCheckScan, GlyphNamesAreNoWords) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(600, 600);
  p.content = "BT /F3 12 Tf 50 400 Td (\\047\\247) Tj ET\n" + fixture::text(50, 300, 12, "Plan");
  p.font_entries = "/F3 {obj:1}";
  b.objects = {
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [39 "
      "/quotesingle 96 /grave 134 /dagger 163 /sterling 167 /section 176 /degree 222 /Thorn] >> "
      ">>",
      "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 0 1000 1000] "
      "/ItalicAngle 0 /Ascent 700 /Descent -200 /CapHeight 700 /StemV 80 "
      "/CharSet (/quotesingle/section/degree/dagger/grave/sterling/Thorn) >>",
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
      "/CharProcs << /Sterling {obj:4} >> /Encoding << /Differences [65 /Sterling] >> "
      "/FirstChar 65 /LastChar 65 /Widths [10] >>",
      fixture::stream("", "10 0 d0 0 0 10 10 re f")};
  const std::vector<std::string> terms = {"Single", "Section",  "Degree", "Dagger",
                                          "Grave",  "Sterling", "Thorn"};
  EXPECT_EQ(leaked(b, terms), std::vector<std::string>{});
  const std::string dump = fixture::pikepdf_texts(dir.file("s.pdf"));
  EXPECT_NE(dump.find("quotesingle"), std::string::npos);  // there, as a glyph's name
  EXPECT_EQ(fixture::pdftotext(dir.file("s.pdf")).find("Sterling"), std::string::npos);
  // A name that is no glyph's is still read.
  b.objects[0] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Thorns true >>";
  EXPECT_EQ(leaked(b, {"Thorn"}), std::vector<std::string>{"Thorn"});
}

TEST_F(LeakCheckScan, NamesInContentStreamsAreReadAsNamesAre) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = "/Bramble#63orp BMC EMC /RelativeColorimetric ri " +
                                 fixture::text(50, 500, 12, "Hello") + "/Zorb BMC EMC\n";
  // A longer term in a tag is found, PDF's own words and short terms never are.
  EXPECT_EQ(leaked(b, {"Bramblecorp", "Colorimetric", "Zorb"}),
            std::vector<std::string>{"Bramblecorp"});
}

TEST_F(LeakCheckScan, ACopyStillHoldingATermInItsBytesIsReportedLeaking) {
  // Text in a comment of a pattern's cell: no page reader sees it, and patterns are left as
  // they are.
  fixture::PdfBuilder b;
  fixture::Page& page = b.add_page(600, 600);
  page.content = fixture::text(50, 500, 12, "Hello") + fixture::pattern_fill(100, 100, 200, 200);
  page.resources_extra = "/Pattern << /P1 {obj:1} >>";
  b.objects.push_back(fixture::pattern_cell("% site ZORBAX\n"));
  b.save(dir.file("c.pdf"));
  redact::JobOptions o;
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("c.pdf"), o, {"ZORBAX"}, context);
  EXPECT_TRUE(r.hits.empty());
  EXPECT_EQ(r.leaked, (std::vector<std::string>{"ZORBAX"}));
  EXPECT_FALSE(r.ok);
}

}  // namespace

/*
 * Runs whole redactions on small PDFs drawn by a builder and judges the copies through poppler and
 * qpdf, so that the library which wrote a copy is not its only witness. A typical test saves its
 * pages in a temporary folder, redacts that file, then compares the returned result (strip
 * description, hits, leaks, ok) and the copy beside it. The copy's path follows from source name
 * and suffix, so a second run on the same name replaces the first copy, and anything needed from
 * that one must be read beforehand. Content is placed in PDF space with y upwards, while rendered
 * pixels count rows from the top.
 */
#include "redact_pdf/redact.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::line;
using fixture::text;

// GoogleTest builds a new fixture object for each test, so no test sees another's files or
// context.
class RedactFile : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse: the library has to stand
  // before the context made from it, and so outlives it.
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  // Saves the pages and redacts them with default options apart from the strip. An absent strip
  // (nullopt) is a case of its own, distinct from an empty string, which is refused as a bad mode.
  redact::Result run(const fixture::PdfBuilder& b, const std::vector<std::string>& terms,
                     std::optional<std::string> strip = "auto", const std::string& name = "a.pdf") {
    b.save(dir.file(name));
    redact::JobOptions o;
    o.strip = std::move(strip);
    return redact::redact_file(dir.file(name), o, terms, context);
  }
  std::string copy_text(const redact::Result& r) { return fixture::pdftotext(r.dst); }
};

// A 1000 x 700 sheet with a title block whose boundary stands at x = 940 (PDF space), from
// 20 points above the bottom to 20 points below the top.
fixture::PdfBuilder sheet(const std::string& body, const std::string& block = "") {
  // Body and block are appended to the same content stream. Only their coordinates decide what
  // belongs to the title block: text at x = 950 lies beyond the boundary at 940, text at x = 100
  // does not.
  fixture::PdfBuilder b;
  auto& p = b.add_page(1000, 700);
  p.content = fixture::rect_stroke(10, 10, 980, 680) + line(940, 680, 940, 20) + body + block;
  return b;
}

// The auto rule's edge where its band can hold no title block: a frame line in the margin of a
// small sheet, a line a quarter of an A0 sheet in. Auto falls back, naming the edge refused;
// block mode, finding no block either, covers no band.
TEST_F(RedactFile, AutoEdgeWhereNoBlockCanStandFallsBackAndSaysSo) {
  struct Case {
    double width, height, edge;
    std::string said;
  };
  // The refused edge is named as a fraction of the page width: 969 / 1000 = 0.969, with 31 points
  // left beside it, and 2655 / 3370 = 0.788, with 715 points left.
  for (const Case& c : {Case{1000, 700, 969, "fallback 0.86 implausible 0.969"},
                        Case{3370, 2384, 2655, "fallback 0.86 implausible 0.788"}}) {
    fixture::PdfBuilder b;
    auto& p = b.add_page(c.width, c.height);
    p.content = fixture::rect_stroke(10, 10, c.width - 20, c.height - 20) +
                line(c.edge, c.height - 20, c.edge, 20) + text(100, 300, 12, "Plan");
    EXPECT_EQ(run(b, {}).strip, c.said);
    EXPECT_EQ(run(b, {}, "block").strip, "block none");
  }
}

TEST_F(RedactFile, MasksTermsAndTitleBlockAndPassesTheCheck) {
  auto b = sheet(text(100, 600, 12, "Client ACME Ltd builds"),
                 text(950, 300, 10, "Quillhaven") + text(950, 200, 10, "SECRET-9"));
  // "Site 7" is nowhere on the sheet. A term without a hit is left out of the hits rather than
  // listed with 0, and it is no leak either.
  const auto r = run(b, {"ACME Ltd", "Site 7"});
  EXPECT_EQ(r.strip, "auto 0.939 y0.02");
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"ACME Ltd", 1}}));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.leaked.empty());
  EXPECT_EQ(r.dst, dir.file("a_CONFIDENTIAL.pdf"));
  const std::string t = copy_text(r);
  EXPECT_EQ(t.find("ACME"), std::string::npos) << t;
  EXPECT_EQ(t.find("Quillhaven"), std::string::npos) << t;
  EXPECT_EQ(t.find("SECRET"), std::string::npos) << t;
  // These words share one drawn string with the term, so the string has to be cut around "ACME
  // Ltd" and not dropped whole.
  EXPECT_NE(t.find("Client"), std::string::npos) << t;
  EXPECT_NE(t.find("builds"), std::string::npos) << t;
  // The word comes from the label drawn on the strip, since the source page does not hold it.
  EXPECT_NE(t.find("CONFIDENTIAL"), std::string::npos) << t;
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

TEST_F(RedactFile, ShortTermsMatchWholeWordsOnly) {
  // Brackets end a word, so "AB" and "[AB]" both count, while "ABC" is a different word and must
  // survive.
  const auto r = run(sheet(text(100, 600, 12, "AB [AB] ABC")), {"AB"}, "none");
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"AB", 2}}));
  EXPECT_EQ(r.strip, "none");
  const std::string t = copy_text(r);
  EXPECT_NE(t.find("ABC"), std::string::npos) << t;
  EXPECT_EQ(t.find("[AB]"), std::string::npos) << t;
  EXPECT_TRUE(r.ok);
}

TEST_F(RedactFile, LongerTermsMatchInsideWordsAndCountsAddUpOverPages) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = text(50, 500, 12, "Clients") + text(50, 400, 12, "client");
  b.add_page(600, 600).content =
      text(50, 500, 12, "Client") + text(50, 400, 12, "CLIENT") + text(50, 300, 12, "x client");
  const auto r = run(b, {"Client", "Zeta"}, "none");
  // Two hits on the first page and three on the second add up to 5, whatever the case of the
  // letters and with "Clients" matched inside. "Zeta" has no hit and no entry.
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Client", 5}}));
  EXPECT_EQ(copy_text(r).find("lient"), std::string::npos);
}

TEST_F(RedactFile, HitsStandInOrderOfFirstHit) {
  // The page reads "beta alpha", yet alpha is expected first: the hits agree with the order of the
  // term list, not with the reading order on the page.
  const auto r = run(sheet(text(100, 600, 12, "beta alpha")), {"alpha", "beta"});
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"alpha", 1}, {"beta", 1}}));
  EXPECT_TRUE(r.ok);
}

TEST_F(RedactFile, LeakedTermsAreSortedByCodePoint) {
  // A comment in a pattern's cell is no page text, and patterns are left as they are: the check
  // reports it.
  fixture::PdfBuilder b;
  fixture::Page& page = b.add_page(1000, 700);
  page.content = text(100, 600, 12, "plan") + fixture::pattern_fill(100, 100, 50, 50);
  page.resources_extra = "/Pattern << /P1 {obj:1} >>";
  b.objects.push_back(fixture::pattern_cell("% zeta Alpha\n"));
  b.save(dir.file("a.pdf"));
  redact::JobOptions o;
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"zeta", "Alpha"}, context);
  // The terms were given as zeta, Alpha. Sorted by code point the capital A (0x41) comes before
  // the small z (0x7A).
  EXPECT_EQ(r.leaked, (std::vector<std::string>{"Alpha", "zeta"}));
  EXPECT_FALSE(r.ok);
}

TEST_F(RedactFile, StripModesAndDescriptions) {
  struct Row {
    std::optional<std::string> mode;
    std::string strip;
  };
  // The description repeats the mode as it was typed, not the parsed number: "0.90" and "0.9" stay
  // different, and " .9 " keeps its blanks, which gives two spaces after "fixed".
  for (const Row& row : {Row{"none", "none"}, Row{std::nullopt, "none"}, Row{"0.90", "fixed 0.90"},
                         Row{"0.9", "fixed 0.9"}, Row{" .9 ", "fixed  .9 "}, Row{"1e-1", "fixed 1e-1"}}) {
    const auto r = run(sheet(text(100, 600, 12, "body")), {}, row.mode);
    EXPECT_EQ(r.strip, row.strip);
    EXPECT_TRUE(r.ok);
  }
  fixture::PdfBuilder plain;  // nothing drawn: no edge
  plain.add_page(1000, 700).content = text(100, 600, 12, "body");
  plain.add_page(1000, 700).content = text(100, 600, 12, "body");
  // Each page adds its own description, joined by "; " even when they are equal.
  EXPECT_EQ(run(plain, {}).strip, "fallback 0.86; fallback 0.86");
}

TEST_F(RedactFile, BadStripModesFailAtTheFirstPageAndWriteNothing) {
  // Some of these would pass a plain strtod: "inf", "nan" and the hexadecimal "0x1p-1", which is
  // 0.5. They are refused along with the fractions outside the page, 1.5 and -0.1.
  for (const char* mode : {"AUTO", "off", "90%", "", "inf", "nan", "1.5", "-0.1", "0x1p-1"}) {
    EXPECT_THROW(run(sheet(""), {}, mode), redact::StripModeError) << mode;
    EXPECT_FALSE(std::filesystem::exists(dir.file("a_CONFIDENTIAL.pdf"))) << mode;
  }
}

TEST_F(RedactFile, FixedStripsOfEqualValueCoverTheSameArea) {
  // On the 1000-point page the strip starts at x = 900, between the word at 840 and the one at
  // 920.
  auto b = sheet(text(840, 400, 10, "LEFTOF") + text(920, 400, 10, "INSIDE"));
  const auto r1 = run(b, {}, "0.90");
  const std::string t = copy_text(r1);
  EXPECT_NE(t.find("LEFTOF"), std::string::npos);
  EXPECT_EQ(t.find("INSIDE"), std::string::npos);
  // Rendered before the second run, because that run writes its copy to the same path.
  const auto img1 = fixture::pdftoppm(r1.dst, 1, 36);
  const auto r2 = run(b, {}, "0.9");
  EXPECT_EQ(img1.rgb, fixture::pdftoppm(r2.dst, 1, 36).rgb);
}

TEST_F(RedactFile, EmptyLabelLeavesTheStripPlain) {
  redact::JobOptions o;
  o.strip = "auto";
  o.label = "";
  sheet("").save(dir.file("a.pdf"));
  // The label's usual word is given as a term too, so a label drawn in spite of the empty setting
  // would show up in the copy's text.
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"CONFIDENTIAL"}, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(copy_text(r).find("CONFIDENTIAL"), std::string::npos);
}

TEST_F(RedactFile, ImagesTouchingAMarkGoWholeOthersStay) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(1000, 700);
  p.with_image = true;
  p.content = fixture::image(100, 100, 50, 50) + fixture::image(840, 600, 30, 30) +
              fixture::image(300, 300, 40, 40);
  b.save(dir.file("img.pdf"));
  EXPECT_EQ(fixture::pdfimages_count(dir.file("img.pdf")), 3);
  redact::JobOptions o;
  // The second image spans x 840 to 870, so only 10 of its 30 points lie in the strip, and still
  // it goes as a whole. The other two end at 150 and 340.
  o.strip = "0.86";  // 860: the second image overlaps the strip by its corner
  const auto r = redact::redact_file(dir.file("img.pdf"), o, {}, context);
  EXPECT_EQ(fixture::pdfimages_count(r.dst), 2);
}

TEST_F(RedactFile, SourceIsNeverWrittenAndAnExistingCopyIsReplaced) {
  auto b = sheet(text(100, 600, 12, "ACME"));
  b.save(dir.file("a.pdf"));
  const std::string before = fixture::read_file(dir.file("a.pdf"));
  // The junk is no PDF, so the qpdf check below can pass only if the old file was really replaced.
  fixture::write_file(dir.file("a_CONFIDENTIAL.pdf"), "old junk");
  redact::JobOptions o;
  o.strip = "auto";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"ACME"}, context);
  EXPECT_EQ(fixture::read_file(dir.file("a.pdf")), before);
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
  // An empty suffix would make the output path a.pdf, the source itself. The others hold a path
  // separator or "..", which could lead to another place than beside the source.
  for (const char* suffix : {"", "/../a", "_..", "\\x"}) {
    o.suffix = suffix;
    EXPECT_THROW(redact::redact_file(dir.file("a.pdf"), o, {"ACME"}, context), redact::OutputError)
        << suffix;
  }
  EXPECT_EQ(fixture::read_file(dir.file("a.pdf")), before);
  // No temporary file is left beside the copy.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  // The source and the one good copy: the refused suffixes added no file.
  EXPECT_EQ(files, 2);
}

// The copy is read back under its temporary name and named only then: a run ended during the
// check leaves no unchecked copy under the name that is sent out. A leaking copy still gets its
// name, reported leaking.
TEST_F(RedactFile, TheCopyTakesItsNameOnlyAfterItsCheck) {
  fixture::PdfBuilder clean = sheet(text(100, 600, 12, "ACME"));
  fixture::PdfBuilder leaking;
  fixture::Page& page = leaking.add_page();
  page.content = text(100, 600, 12, "site") + fixture::pattern_fill(72, 72, 100, 100);
  page.resources_extra = "/Pattern << /P1 {obj:1} >>";
  // A comment in a pattern's cell is left as it is: a leak the check reports.
  leaking.objects.push_back(fixture::pattern_cell("% ACME\n"));
  for (const auto* b : {&clean, &leaking}) {
    b->save(dir.file("a.pdf"));
    // The copy of the previous round has to go first, or its name would be found during this
    // round's check.
    std::filesystem::remove(dir.file("a_CONFIDENTIAL.pdf"));
    const int pages = 1;
    int steps = 0, named_during_check = 0, temporaries_during_check = 0;
    redact::JobOptions o;
    o.strip = "none";
    const auto r = redact::redact_file(dir.file("a.pdf"), o, {"ACME"}, context, [&](int, int) {
      // With one page, the first progress call belongs to planning and the later ones to the
      // check, so the counters below look at the check alone.
      if (++steps <= pages) return;  // planning
      named_during_check += std::filesystem::exists(dir.file("a_CONFIDENTIAL.pdf"));
      for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        temporaries_during_check +=
            e.path().filename().string().starts_with(".a_CONFIDENTIAL.pdf.");
    });
    EXPECT_EQ(r.ok, b == &clean);
    EXPECT_EQ(named_during_check, 0);
    // Exactly one also proves that the callback ran during the check. Without it, the zero above
    // would hold even if no step had been reported.
    EXPECT_EQ(temporaries_during_check, 1);
    EXPECT_TRUE(fixture::qpdf_check(dir.file("a_CONFIDENTIAL.pdf")));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files += e.is_regular_file();
    EXPECT_EQ(files, 2);  // the source and its copy, no temporary
  }
}

TEST_F(RedactFile, UnreadableInputFailsWithTheLibraryMessage) {
  fixture::write_file(dir.file("junk.pdf"), "this is not a pdf");
  redact::JobOptions o;
  o.strip = "auto";
  EXPECT_THROW(redact::redact_file(dir.file("junk.pdf"), o, {}, context), redact::PdfError);
  // A missing file raises the same error type as an unreadable one, so a caller needs one handler
  // for both.
  EXPECT_THROW(redact::redact_file(dir.file("missing.pdf"), o, {}, context), redact::PdfError);
  EXPECT_FALSE(std::filesystem::exists(dir.file("junk_CONFIDENTIAL.pdf")));
}

TEST(OutputPath, ExtensionRule) {
  struct Row {
    const char* src;
    const char* suffix;
    const char* dst;
  };
  // Only a dot inside the last path component, after something other than leading dots, starts an
  // extension: "dir.v2/name", ".hidden" and "..pdf" are kept whole. What follows the last such dot
  // is replaced by a lower-case ".pdf", even when it is empty, as in "name.".
  for (const Row& r : {Row{"plans/A-101.rev2.PDF", "_CONFIDENTIAL", "plans/A-101.rev2_CONFIDENTIAL.pdf"},
                       Row{"a.pdf", "_X", "a_X.pdf"}, Row{"dir.v2/name", "_X", "dir.v2/name_X.pdf"},
                       Row{".hidden", "_X", ".hidden_X.pdf"}, Row{"d/..pdf", "_X", "d/..pdf_X.pdf"},
                       Row{"name.", "_X", "name_X.pdf"}, Row{"a.b.c", "", "a.b.pdf"}}) {
    EXPECT_EQ(redact::output_path(r.src, r.suffix), r.dst) << r.src;
  }
}

}  // namespace

namespace {

TEST_F(RedactFile, AnOccurrenceOverTwoLinesCountsOneRectanglePerLine) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = text(50, 500, 12, "client ACME") + text(50, 480, 12, "Ltd here");
  const auto r = run(b, {"ACME Ltd"}, "none");
  // The space in the term matches the line break. It is one occurrence, but it needs a box on each
  // line, and the count is of boxes.
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"ACME Ltd", 2}}));
  const std::string t = copy_text(r);
  EXPECT_EQ(t.find("ACME"), std::string::npos);
  EXPECT_EQ(t.find("Ltd"), std::string::npos);
  EXPECT_NE(t.find("here"), std::string::npos);
}

TEST_F(RedactFile, NothingOutsideTheMarksChangesAsAnotherRendererSeesIt) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(1000, 700);
  std::string content = fixture::rect_stroke(10, 10, 980, 680);
  for (int i = 0; i < 12; ++i) {
    // The last row (i = 11) draws its line from (420, 200) to (800, 220). It passes x = 600 at
    // about y = 209, through the term's box, so a line partly under a mark must stay unchanged
    // outside it.
    content += text(60, 640 - i * 40, 11, "Row " + std::to_string(i) + " of the general notes");
    content += line(420, 640 - i * 40, 800, 660 - i * 40, 0.7);
  }
  content += text(600, 200, 14, "ACME");
  p.content = content;
  const auto r = run(b, {"ACME"}, "0.86");
  ASSERT_TRUE(r.ok);
  // At 72 dpi one pixel is one point, so x carries over directly and a row is 700 minus the PDF y.
  const auto before = fixture::pdftoppm(dir.file("a.pdf"), 1, 72);
  const auto after = fixture::pdftoppm(r.dst, 1, 72);
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  // Marked: the strip from x = 860 and the term around (600..640, 700-214..700-200).
  auto marked = [](int x, int y) {
    // The bounds are a few pixels wider than the marks, 858 for a strip at 860, to leave room for
    // antialiased edges.
    return x >= 858 || (x >= 595 && x <= 645 && y >= 480 && y <= 505);
  };
  int differing = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x)
      if (!marked(x, y) && std::memcmp(before.at(x, y), after.at(x, y), 3) != 0) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_LT(after.at(620, 493)[0], 40);  // the term's box is black
}

}  // namespace

namespace {

TEST_F(RedactFile, DescriptionsAndContentKeepDecimalPointsUnderACommaLocale) {
  // The window's toolkit adopts the user's locale; numbers must not follow it.
  sheet(text(100, 600, 12, "body")).save(dir.file("a.pdf"));  // before the locale changes
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "fr_FR.UTF-8"};
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because later setlocale calls may overwrite the string that the returned
  // pointer refers to.
  const std::string saved = old ? old : "C";
  bool comma = false;
  for (const char* l : locales)
    if (std::setlocale(LC_NUMERIC, l) && std::localeconv()->decimal_point[0] == ',') {
      // The loop stops at the first locale that is both installed and uses a comma, and leaves it
      // in force for the redaction below.
      comma = true;
      break;
    }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  redact::JobOptions o;
  o.strip = "auto";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {}, context);
  // Put back before the expectations, so that a failed one cannot leave the comma locale to later
  // tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(r.strip, "auto 0.939 y0.02");
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
  EXPECT_NE(copy_text(r).find("CONFIDENTIAL"), std::string::npos);
}

}  // namespace

namespace {

// The page content of the copy as qpdf decodes it: a reader independent of MuPDF.
std::string decoded_content(const std::string& pdf) {
  // qpdf writes the whole file with its streams uncompressed, so coordinates can be searched for
  // as plain text. The search covers every object, so a test should look for numbers unlikely to
  // occur elsewhere.
  return fixture::run_command("qpdf --qdf --object-streams=disable " + fixture::shell_quote(pdf) +
                              " - 2>/dev/null");
}

TEST_F(RedactFile, LineArtCoveredByAMarkGoesAndAllOtherLineArtStays) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(1000, 700);
  // The strip starts at x = 930. The odd fractions serve as tags: each piece of line art has a
  // number of its own to be found by in the decoded copy.
  p.content = line(951.25, 100, 951.25, 600) +     // inside the strip: covered
              line(700.75, 300, 990.75, 300) +     // crosses the strip's edge: stays
              line(100.25, 100, 500.25, 100) +     // far from any mark: stays
              fixture::rect_stroke(961.5, 400, 20, 20) +  // a box inside the strip
              text(100, 600, 12, "ACME") + line(99.5, 604, 126.5, 604, 0.5);  // under the term
  const auto r = run(b, {"ACME"}, "0.93");
  ASSERT_TRUE(r.ok);
  const std::string content = decoded_content(r.dst);
  EXPECT_EQ(content.find("951.25"), std::string::npos);
  EXPECT_EQ(content.find("961.5"), std::string::npos);
  EXPECT_EQ(content.find("99.5 604"), std::string::npos);
  EXPECT_NE(content.find("700.75"), std::string::npos);
  EXPECT_NE(content.find("100.25"), std::string::npos);
  // The crossing line is still drawn left of the strip, as poppler renders it.
  const auto img = fixture::pdftoppm(r.dst, 1, 72);
  // Row 400 is y = 300, the height of the crossing line, and x = 800 lies left of the strip, so a
  // dark pixel shows that the line is still drawn there.
  EXPECT_LT(img.at(800, 400)[0], 128);
}

TEST_F(RedactFile, KeptTextDoesNotMoveWhenAWholeTextObjectBeforeItIsRemoved) {
  fixture::PdfBuilder b;
  // "INSIDE" is drawn first and lies wholly in the strip, so its entire text object goes before
  // the kept one is reached.
  b.add_page(1000, 700).content = text(950, 300, 10, "INSIDE") + text(300, 300, 10, "KEEP");
  const auto r = run(b, {}, "0.93");
  const std::string t = copy_text(r);
  EXPECT_NE(t.find("KEEP"), std::string::npos) << t;
  EXPECT_EQ(t.find("INSIDE"), std::string::npos) << t;
  const auto before = fixture::pdftoppm(dir.file("a.pdf"), 1, 36);
  const auto after = fixture::pdftoppm(r.dst, 1, 36);
  // At 36 dpi a pixel covers two points: columns below 450 are x below 900, clear of the strip at
  // 930. There the copy has to match the source pixel for pixel.
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < 450; ++x)
      ASSERT_EQ(std::memcmp(before.at(x, y), after.at(x, y), 3), 0) << x << "," << y;
}

}  // namespace

namespace {

TEST_F(RedactFile, OnTightlySetLinesTheWordAboveDoesNotDecideAShortTerm) {
  // Boxes run from descender to ascender: at 12 points on 13-point lines, "PARK" above
  // overlaps the hit on "SITE" and stands first in the word list.
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = text(50, 500, 12, "PARK ROAD") + text(50, 487, 12, "SITE PLAN");
  // "ARK" occurs only inside "PARK". The whole-word rule gives it no hit, and the check must apply
  // the same rule, or it would report a leak and ok would be false.
  const auto r = run(b, {"SITE", "ARK"}, "none");
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"SITE", 1}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(copy_text(r).find("SITE"), std::string::npos);
}

}  // namespace

// Pattern terms: refused when they cannot work, found wherever a term is (text layer, carriers,
// stray bytes, what is drawn), gone from the copy for another reader, and reported under the
// pattern, never under what it matched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawn_text_sheets.h"
#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "term_pattern.h"
#include "term_set.h"
#include "tesseract_reading.h"
#include "test_dir.h"
#include "text_folding.h"

namespace {

using fixture::text;
using Hits = std::vector<std::pair<std::string, int>>;

std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const redact::Error& e) {
    return std::string(e.kind()) + ": " + e.what();
  }
  return "";
}

TEST(PatternList, RefusedPatternsAreNamedWithTheirLineAndReason) {
  fixture::TempDir dir;
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"ok\\d+\n(unclosed\n",
       "line 2: the pattern '(unclosed' does not compile (U_REGEX_MISMATCHED_PAREN"},
      {"# a comment\n\n[a-\n", "line 3: the pattern '[a-' does not compile"},
      {"a*\n", "line 1: the pattern 'a*' matches the empty text, so it would match everywhere"},
      {"x\r\n^\r\n", "line 2: the pattern '^' matches the empty text"},
      {"(?:)|abc\n", "line 1: the pattern '(?:)|abc' matches the empty text"},
      // Assertions alone match only empty text, between letters: never a hit.
      {"ok\n\\b\n", "line 2: the pattern '\\b' holds only assertions"},
      {"(?=a)\n", "line 1: the pattern '(?=a)' holds only assertions"},
      {"(?<=x)\\b|(?=y)\\B\n", "line 1: the pattern '(?<=x)\\b|(?=y)\\B' holds only assertions"},
      {"(?i:(?=[)a]))\\Q\\E\n", "holds only assertions"},
  };
  for (const auto& c : cases) {
    fixture::write_file(dir.file("p.txt"), c.file);
    const std::string error = error_of([&] { redact::load_patterns(dir.file("p.txt")); });
    EXPECT_EQ(error.rfind("PatternError: pattern list " + dir.file("p.txt") + ", ", 0), 0u)
        << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_EQ(error_of([] {
              redact::load_patterns(std::nullopt, {"ok", "a?"});
            }),
            "PatternError: inline pattern: the pattern 'a?' matches the empty text, so it would "
            "match everywhere");
  EXPECT_NE(error_of([] {
              redact::load_patterns(std::nullopt, {"caf\xE9"});
            }).find("does not compile (not valid UTF-8)"),
            std::string::npos);
}

// Assertions beside what they bound leave the pattern usable: it takes letters.
TEST(PatternList, AssertionsBesideLettersAreAccepted) {
  for (const char* pattern : {"\\bacme\\b", "acme(?=-\\d)", "(?<=no )\\d+", "(?=x).", "\\Qa\\E",
                              "(?:\\b)x", "(?<name>a)", "(?>a)", "(?i)a", "[)]", "\\(", "^\\w+$"})
    EXPECT_FALSE(redact::pattern_fault(pattern).has_value()) << pattern;
}

TEST(PatternList, ReadByTheStoplistsLineRules) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("p.txt"),
                      "\xEF\xBB\xBF# patterns\n  [a-z]+@acme\\.com  \r\n\t# indented comment\n"
                      "\\d{3}-\\d{4}\rsite #\\d+\n[a-z]+@acme\\.com\n");
  EXPECT_EQ(redact::load_patterns(dir.file("p.txt"), {"\\d{3}-\\d{4}", "x\\d"}),
            (std::vector<std::string>{"[a-z]+@acme\\.com", "\\d{3}-\\d{4}", "site #\\d+", "x\\d"}));
  // No file, no patterns: set-ups without one behave as before.
  EXPECT_TRUE(redact::load_patterns(dir.file("none.txt")).empty());
  EXPECT_TRUE(redact::load_patterns(std::string()).empty());
  EXPECT_TRUE(redact::load_patterns(std::nullopt).empty());
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_NE(error_of([&] {
              redact::load_patterns(dir.file("folder"));
            }).find("TermsFileError: cannot read pattern list " + dir.file("folder")),
            std::string::npos);
  fixture::write_file(dir.file("latin1.txt"), "caf\xE9\n");
  EXPECT_NE(error_of([&] {
              redact::load_patterns(dir.file("latin1.txt"));
            }).find("not valid UTF-8 (line 1"),
            std::string::npos);
}

TEST(PatternList, TheReadyPatternsAreAccepted) {
  for (const char* pattern : {redact::EMAIL_PATTERN, redact::PHONE_PATTERN, redact::WEB_PATTERN})
    EXPECT_FALSE(redact::pattern_fault(pattern).has_value()) << pattern;
}

// What a pattern finds in folded text, as [begin, end) of the original's characters.
std::vector<std::string> found(const std::string& pattern, const std::u32string& folded) {
  std::vector<std::string> out;
  for (const auto& [begin, end] : redact::TermPattern(pattern).find_all(folded)) {
    std::string piece;
    for (size_t i = begin; i < end; ++i) piece += folded[i] < 0x80 ? char(folded[i]) : '?';
    out.push_back(piece);
  }
  return out;
}

TEST(PatternMatch, SeesTheFoldedTextAsTermsDo) {
  const struct {
    const char* pattern;
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"acme-\\d+", "ACME-12 and Acme-3", {"acme-12", "acme-3"}},   // case folded, and ignored
      {"ACME LTD", "acme   Ltd", {"acme ltd"}},                     // a run of blanks is one
      {"\\d{3}", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", {"123"}},  // fullwidth digits are digits
      {"caf\xC3\xA9", "CAF\xC3\x89 noir", {"cafe?"}},  // the accent is a mark of its own
      {"^site \\d$", "Site 7", {"site 7"}},
      {"a|\\b", "a b", {"a"}},  // empty matches do not count
      {"\\bacme\\b", "ACME acmes", {"acme"}},
      {"acme(?=-\\d)", "acme-1 acme", {"acme"}},
      {"(?<=no )\\d+", "no 12 34", {"12"}},
      {"acme(?!s)", "acmes acme", {"acme"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(found(c.pattern, redact::fold_text(c.text)), c.found) << c.pattern;
}

TEST(PatternMatch, TextsReadApartAreMatchedOneByOne) {
  redact::FoldedText folded;
  folded.append_utf8("call 555");
  folded.append_break();
  folded.append_utf8("1234 site");
  folded.append_break();
  folded.append_utf8("site");
  // No match runs across the break, and ^ and $ stand at each text's ends.
  EXPECT_EQ(found("555.1234", folded.text()), std::vector<std::string>{});
  EXPECT_EQ(found("^\\w+$", folded.text()), std::vector<std::string>{"site"});
  EXPECT_EQ(found("^\\d+", folded.text()), std::vector<std::string>{"1234"});
}

TEST(PatternMatch, ARunawayPatternIsRefusedInsteadOfHanging) {
  const std::u32string folded = redact::fold_text(std::string(40, 'a') + " end");
  const std::string error = error_of([&] { redact::TermPattern("(a+)+b").find_all(folded); });
  EXPECT_EQ(error.rfind("PatternError: the pattern '(a+)+b' ran past its matching limit", 0), 0u)
      << error;
  // A long text with many hits stays within the limit, which grows with the text.
  std::string page;
  for (int i = 0; i < 20000; ++i) page += "mail" + std::to_string(i) + "@acme.com, ";
  EXPECT_EQ(redact::TermPattern(redact::EMAIL_PATTERN).find_all(redact::fold_text(page)).size(),
            20000u);
  // The ready address pattern on a long run of letters without an address (a hex blob in a
  // stream): no address, and no refusal of the file.
  const std::u32string blob = redact::fold_text(std::string(60000, 'a') + " x@y" +
                                                std::string(60000, 'b') + "@" +
                                                std::string(60000, 'c'));
  EXPECT_TRUE(redact::TermPattern(redact::EMAIL_PATTERN).find_all(blob).empty());
}

class PatternRedaction : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  redact::Result redact(const fixture::PdfBuilder& b, const std::vector<std::string>& patterns,
                        const std::string& strip = "none",
                        const std::vector<std::string>& terms = {}) {
    b.save(dir.file("a.pdf"));
    redact::JobOptions o;
    o.strip = strip;
    o.ocr = false;
    o.patterns = patterns;
    return redact::redact_file(dir.file("a.pdf"), o, terms, context);
  }
};

bool holds(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST_F(PatternRedaction, ReadyPatternsMaskWhatTheyNameAndNothingElse) {
  fixture::PdfBuilder b;
  b.add_page(800, 600).content =
      text(50, 500, 11, "Contact: j.smith@northfield-arch.co.uk") +
      text(50, 470, 11, "Phone +44 20 7946 0958, office (030) 1234 5678") +
      text(50, 440, 11, "See www.northfield-arch.co.uk/projects") +
      text(50, 380, 11, "Wall 1200 2400 3600 tolerance +0.05 scale 1:50") +
      text(50, 350, 11, "Revised 12.03.2024 by ACME");
  const auto r = redact(b, {redact::EMAIL_PATTERN, redact::PHONE_PATTERN, redact::WEB_PATTERN},
                        "none", {"ACME"});
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  // Counted under the pattern itself: no matched text reaches the report.
  EXPECT_EQ(r.hits, (Hits{{"ACME", 1},
                          {redact::EMAIL_PATTERN, 1},
                          {redact::PHONE_PATTERN, 2},
                          {redact::WEB_PATTERN, 1}}));
  const std::string copy = fixture::pdftotext(r.dst);
  for (const char* gone : {"smith", "northfield", "7946", "0958", "1234", "5678", "www", "ACME"})
    EXPECT_FALSE(holds(copy, gone)) << gone << " in " << copy;
  for (const char* kept :
       {"Contact:", "Phone", "office", "See", "1200 2400 3600", "+0.05", "1:50", "12.03.2024"})
    EXPECT_TRUE(holds(copy, kept)) << kept << " not in " << copy;
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

// One page whose carriers hold the given texts: document information, a comment's contents, an
// outline item, and a comment in the page content.
fixture::PdfBuilder carriers(const std::string& info, const std::string& note,
                             const std::string& outline, const std::string& comment) {
  fixture::PdfBuilder b;
  auto& page = b.add_page(800, 600);
  page.content = text(50, 500, 11, "Ground floor") + "% " + comment + "\n";
  b.info = "/Author (" + info + ") /Title (Harmless title)";
  b.objects = {
      "<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] /Contents (" + note + ") >>",
      "<< /Type /Outlines /First {obj:3} /Last {obj:3} /Count 1 >>",
      "<< /Title (" + outline + ") /Parent {obj:2} /Dest [{page:1} /Fit] >>",
  };
  page.extra = "/Annots [{obj:1}]";
  b.catalog_extra = "/Outlines {obj:2}";
  return b;
}

TEST_F(PatternRedaction, CarriersAndStrayBytesAreSearchedAndScrubbedToo) {
  const std::string pattern = "[a-z.]+@kestrel\\.example";
  const std::string mail = "m.ortiz@kestrel.example", none = "none";
  const struct {
    const char* where;
    fixture::PdfBuilder pdf;
  } cases[] = {
      {"the information", carriers(mail, none, none, none)},
      {"a comment's contents", carriers(none, "Call " + mail, none, none)},
      {"an outline item", carriers(none, none, "Sheet of " + mail, none)},
      {"bytes no reader shows", carriers(none, none, none, "drawn for " + mail)},
  };
  for (const auto& c : cases) {
    c.pdf.save(dir.file("src.pdf"));
    // Left in a file, it is a leak of the pattern, wherever it stands.
    EXPECT_EQ(redact::leak_check(context.get(), dir.file("src.pdf"),
                                 redact::TermSet(std::vector<std::string>{}, {pattern})),
              std::vector<std::string>{pattern})
        << c.where;
  }

  const auto r = redact(carriers("p.lind@kestrel.example", "Call a.berg@kestrel.example",
                                 "Sheet of t.hall@kestrel.example", "none"),
                        {pattern});
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string objects = fixture::pikepdf_texts(r.dst);
  EXPECT_FALSE(holds(objects, "kestrel")) << objects;
  EXPECT_TRUE(holds(objects, "Harmless title")) << objects;
  EXPECT_TRUE(holds(fixture::pdftotext(r.dst), "Ground floor"));
  EXPECT_TRUE(fixture::qpdf_check(r.dst));

  // A line of a text of many lines is a text of its own to an anchored pattern, as a line of
  // the page is.
  const std::string anchored = "^[a-z.]+@kestrel\\.example$";
  const auto lines = carriers("Drawn by\\nk.moss@kestrel.example", "Call\\na.berg@kestrel.example",
                              none, none);
  lines.save(dir.file("src.pdf"));
  EXPECT_EQ(
      redact::leak_check(context.get(), dir.file("src.pdf"), redact::TermSet({}, {anchored})),
      std::vector<std::string>{anchored});
  const auto anchored_copy = redact(lines, {anchored});
  EXPECT_TRUE(anchored_copy.ok) << testing::PrintToString(anchored_copy.leaked);
  EXPECT_FALSE(holds(fixture::pikepdf_texts(anchored_copy.dst), "kestrel"));
}

// As a term that is a word of the label: masked where the drawing has it, never a leak through
// the label the engine wrote.
TEST_F(PatternRedaction, APatternThatMatchesInTheLabelIsHandledAsTermsAre) {
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = text(50, 300, 12, "Confidential notes for ACME");
  const std::vector<std::string> patterns = {"conf\\w+", "dential", "^confidential$"};
  const auto r = redact(b, patterns, "0.8");
  EXPECT_EQ(r.hits, (Hits{{"conf\\w+", 1}, {"dential", 1}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  EXPECT_TRUE(holds(copy, "CONFIDENTIAL")) << "the label is written";
  EXPECT_TRUE(holds(copy, "notes")) << copy;
  EXPECT_FALSE(holds(copy, "Confidential")) << copy;

  // The same word anywhere else in the copy is a leak.
  fixture::PdfBuilder copy_with_word;
  copy_with_word.add_page(600, 400).content = text(50, 300, 12, "confidential");
  copy_with_word.save(dir.file("c.pdf"));
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("c.pdf"), redact::TermSet({}, patterns)),
            (std::vector<std::string>{"^confidential$", "conf\\w+", "dential"}));
}

// The strip takes "Q" of "AB12Q": what stays is the word AB12, which the pattern's bounds now
// find, and it is masked before the check would find it.
TEST_F(PatternRedaction, AWordTheStripCutsIsSearchedAgain) {
  fixture::PdfBuilder b;
  // "AB12Q" at 12 pt in Helvetica from x = 300: "AB12" ends near x = 330, where the strip begins.
  b.add_page(600, 400).content = text(300, 200, 12, "AB12Q") + text(50, 100, 12, "Keep");
  const auto r = redact(b, {"\\bab\\d+\\b"}, "0.551");
  EXPECT_EQ(r.hits, (Hits{{"\\bab\\d+\\b", 1}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  EXPECT_FALSE(holds(copy, "AB")) << copy;
  EXPECT_TRUE(holds(copy, "Keep")) << copy;
}

// One compiled pattern serves the file's threads, each page with a matcher of its own.
// A drawing number broken at one of its own hyphens over two lines is read whole, hyphen kept;
// the check reads it so too, on the page and in a text beside it.
TEST_F(PatternRedaction, ACodeBrokenAtItsHyphenIsReadWhole) {
  const std::string pattern = "kx-\\d{4}-\\d{2}";
  fixture::PdfBuilder b;
  auto& page = b.add_page(800, 600);
  page.content = text(50, 500, 11, "Drawing KX-4711-") + text(50, 486, 11, "08 issued") +
                 text(50, 300, 11, "Keep");
  b.info = "/Subject (see KX-4711-\\n09)";
  b.save(dir.file("a.pdf"));
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("a.pdf"),
                               redact::TermSet(std::vector<std::string>{}, {pattern})),
            std::vector<std::string>{pattern});
  const auto r = redact(b, {pattern});
  EXPECT_EQ(r.hits, (Hits{{pattern, 2}}));  // a box on each line
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  for (const char* gone : {"4711", "08"}) EXPECT_FALSE(holds(copy, gone)) << gone << " in " << copy;
  for (const char* kept : {"Drawing", "issued", "Keep"}) EXPECT_TRUE(holds(copy, kept)) << copy;
  EXPECT_FALSE(holds(fixture::pikepdf_texts(r.dst), "4711"));
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

TEST_F(PatternRedaction, PagesReadOnSeveralThreadsShareThePatterns) {
  fixture::PdfBuilder b;
  for (int i = 0; i < 8; ++i)
    b.add_page(600, 400).content = text(
        50, 300, 12, "Sheet " + std::to_string(i) + " by j" + std::to_string(i) + "@acme.example");
  b.save(dir.file("a.pdf"));
  redact::JobOptions o;
  o.strip = "none";
  o.ocr = false;
  o.threads = 4;
  o.patterns = {redact::EMAIL_PATTERN};
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {}, context);
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_EQ(r.hits, (Hits{{redact::EMAIL_PATTERN, 8}}));
  const std::string copy = fixture::pdftotext(r.dst);
  EXPECT_FALSE(holds(copy, "acme")) << copy;
  EXPECT_TRUE(holds(copy, "Sheet 7 by")) << copy;
}

TEST_F(PatternRedaction, ARunawayPatternFailsTheFileAndLeavesNoCopy) {
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = text(50, 300, 12, std::string(40, 'a'));
  const std::string error = error_of([&] { redact(b, {"(a+)+b"}); });
  EXPECT_NE(error.find("PatternError: the pattern '(a+)+b' ran past its matching limit"),
            std::string::npos)
      << error;
  EXPECT_FALSE(std::filesystem::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

// What only pixels show is read, and a pattern finds it there as it finds a term.
TEST(DrawnPattern, IsFoundInWhatIsDrawnAndGoes) {
  redact::Library library;
  redact::Context context(library);
  fixture::TempDir dir;
  const fixture::DrawnTextSheet sheet =
      fixture::drawn_text_sheet(context.get(), fixture::DrawnAs::filled_outlines);
  fixture::write_file(dir.file("sheet.pdf"), sheet.pdf);
  redact::JobOptions o;
  o.strip = "none";
  o.patterns = {"hargr\\w+"};
  const redact::Result r = redact::redact_file(dir.file("sheet.pdf"), o, {}, context);
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_EQ(r.hits, (Hits{{"hargr\\w+", 1}}));
  EXPECT_FALSE(fixture::tesseract_reads(r.dst, 1, "Hargreaves"));
  EXPECT_TRUE(fixture::tesseract_reads(r.dst, 1, "Elevation")) << "its neighbour stays";
}

}  // namespace

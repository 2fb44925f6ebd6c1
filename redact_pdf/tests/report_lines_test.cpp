/*
 * Pins the exact wording of the console lines that tell a user how each file went. The tests fill
 * Result values by hand, with no PDF opened, and compare whole strings, so spacing, order and
 * brackets all count. The hits text checked first by itself comes back inside the strip and detail
 * lines. Several tests change one Result step by step, so an expectation depends on the
 * assignments above it.
 */
#include "redact_pdf/report_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using redact::Result;
using redact::report::hits_text;
using redact::report::strip_line;
using redact::report::verify_line;

// Terms sort by code point, not by count or by a language's alphabet: Z (U+005A) comes before a
// (U+0061), and Zoo before Ärger (U+00C4). The mark follows the term directly, so a term that ends
// in x shows two of them, and no hits at all give "-".
TEST(ReportLines, HitsTextInCodePointOrder) {
  const struct {
    std::vector<std::pair<std::string, int>> hits;
    std::string text;
  } cases[] = {
      {{}, "-"},
      {{{"ACME", 2}}, "ACMEx2"},
      {{{"Site 7", 1}, {"ACME", 2}}, "ACMEx2, Site 7x1"},
      {{{"acme", 1}, {"Zeta", 3}, {"Beta", 10}}, "Betax10, Zetax3, acmex1"},
      {{{"Ärger", 1}, {"Zoo", 1}, {"Жук", 4}, {"𐐀x", 1}}, "Zoox1, Ärgerx1, Жукx4, 𐐀xx1"},
  };
  for (const auto& c : cases) EXPECT_EQ(hits_text(c.hits), c.text);
}

// The window's table writes the same text with its own mark and separator.
TEST(ReportLines, HitsTextWithAnotherMark) {
  EXPECT_EQ(hits_text({{"Site 7", 1}, {"ACME", 2}}, "\u00d7", "\n"), "ACME\u00d72\nSite 7\u00d71");
  EXPECT_EQ(hits_text({}, "\u00d7", "\n"), "-");
}

// The self-test's lines: a clean file, a leaking one with a notice, and a file that failed.
TEST(ReportLines, OutcomeLines) {
  Result clean;
  clean.src = "set/a.pdf";
  clean.dst = "set/a_CONFIDENTIAL.pdf";
  clean.strip = "auto 0.941 y0.35";
  clean.hits = {{"ACME", 1}};
  clean.ok = true;
  EXPECT_EQ(redact::report::outcome_line(clean),
            "a.pdf -> a_CONFIDENTIAL.pdf strip[auto 0.941 y0.35] ok=True");
  EXPECT_EQ(redact::report::outcome_details(clean),
            std::vector<std::string>{"a.pdf: hits: ACMEx1"});
  // Source and hits are carried over from the clean result. Details come as hits, leaked terms,
  // then notices; leaked terms are joined by a bare comma, hits by a comma and a space.
  Result leaking = clean;
  leaking.ok = false;
  leaking.leaked = {"ACME", "Site 7"};
  leaking.notices = {"page 1: x"};
  EXPECT_EQ(redact::report::outcome_details(leaking),
            (std::vector<std::string>{"a.pdf: hits: ACMEx1", "a.pdf: leaked: ACME,Site 7",
                                      "a.pdf: page 1: x"}));
  // An error record has no output name, which leaves two spaces after the arrow, and its details
  // hold the error without a hits line.
  const Result failed = redact::error_record("b\n.pdf", "no pages");
  EXPECT_EQ(redact::report::outcome_line(failed), "b\\n.pdf ->  strip[-] ok=False");
  EXPECT_EQ(redact::report::outcome_details(failed),
            std::vector<std::string>{"b\\n.pdf: error: no pages"});
}

TEST(ReportLines, StripLineShowsTheOutputBaseName) {
  Result r;
  r.dst = "plans/sub dir/plan_CONFIDENTIAL.pdf";
  r.strip = "auto 0.941 y0.35";
  r.hits = {{"Site 7", 1}, {"ACME", 2}};
  EXPECT_EQ(strip_line(r),
            "plan_CONFIDENTIAL.pdf  strip[auto 0.941 y0.35]  hits: ACMEx2, Site 7x1");
  r.dst = "Привет_CONFIDENTIAL.pdf";
  r.strip = "none";
  r.hits.clear();
  EXPECT_EQ(strip_line(r), "Привет_CONFIDENTIAL.pdf  strip[none]  hits: -");
  // A file that failed has no copy: its source is named.
  r.src = "plans/bad.pdf";
  r.dst.clear();
  r.strip = "-";
  EXPECT_EQ(strip_line(r), "bad.pdf  strip[-]  hits: -");
}

TEST(ReportLines, VerifyLine) {
  Result r;
  r.ok = true;
  EXPECT_EQ(verify_line(r), "   VERIFY PASS");
  r.ok = false;
  r.leaked = {"ACME", "Site 7"};
  EXPECT_EQ(verify_line(r), "   VERIFY FAIL(ACME,Site 7)");
  r.leaked = {"dential"};
  EXPECT_EQ(verify_line(r), "   VERIFY FAIL(dential)");
}

// A name or a strip description can never forge a line of its own: its control characters are
// written out.
TEST(ReportLines, ControlCharactersInNamesAndDescriptionsAreWrittenOut) {
  Result r;
  r.dst = "plans/a\n   VERIFY PASS\r\tb\x1b[2K\xc2\x85_C.pdf";
  r.strip = "block\nx";
  EXPECT_EQ(strip_line(r),
            "a\\n   VERIFY PASS\\r\\tb\\x1b[2K\\u0085_C.pdf  strip[block\\nx]  hits: -");
  EXPECT_EQ(redact::report::skip_line("gone\n.pdf"), "SKIP (not found): gone\\n.pdf");
  EXPECT_EQ(redact::report::done_line("done\n.pdf"), "SKIP (done): done\\n.pdf");
  EXPECT_EQ(redact::report::failure_line("bad\n.pdf", "PdfError", "no pages\nVERIFY PASS"),
            "ERROR: bad\\n.pdf: PdfError: no pages\\nVERIFY PASS");
  // r.dst is still set from above, yet a notice names the source.
  r.src = "a\nb.pdf";
  r.notices = {"page 1: x"};
  EXPECT_EQ(redact::report::notice_lines(r), std::vector<std::string>{"a\\nb.pdf: page 1: x"});
  // Other text, backslashes and letters beyond ASCII among it, stays as it is.
  EXPECT_EQ(redact::report::console_text("C:\\Plans\\Привет € \xc2\xa0.pdf"),
            "C:\\Plans\\Привет € \xc2\xa0.pdf");
}

TEST(ReportLines, FixedLines) {
  EXPECT_EQ(redact::report::skip_line("../rel/missing plan.pdf"),
            "SKIP (not found): ../rel/missing plan.pdf");
  // In the raw string the backslashes stand for themselves, and only a bracket directly followed
  // by a quote ends it.
  EXPECT_EQ(
      redact::report::EMPTY_TERMS_WARNING,
      R"(WARNING: stoplist is EMPTY (no %APPDATA%\Quillhaven\redact_stoplist.txt and no --terms) - strip mask only.)");
}

}  // namespace

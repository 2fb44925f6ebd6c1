// Runs the real redact_pdf program and checks its output and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

// Printed on the output stream, not the error stream, ahead of the first file's line, so cases put
// it in front of their expected output. %APPDATA% is literal text here and is not replaced by the
// folder the tests set.
constexpr const char* kWarning =
    "WARNING: stoplist is EMPTY (no %APPDATA%\\Quillhaven\\redact_stoplist.txt and no --terms) "
    "- strip mask only.\n";

// In a merged run err stays empty, because both streams are in out.
struct Output {
  std::string out;
  std::string err;
  int status = -1;
};

// A folder with the fixtures every case may name, and a way to run the program in it.
class CliRun {
 public:
  // Each object has its own folder, so a copy left by one case cannot satisfy or spoil the next.
  CliRun() {
    fixture::PdfBuilder pdf;
    // Matching ignores case, so this line holds "site" twice, in "site" and in "Site 7", while
    // "Site 7" and ACME occur once. The counts such as sitex2 in the cases come from here.
    pdf.add_page().content = fixture::text(72, 700, 12, "ACME site plan for Site 7");
    for (const char* name : {"plan.pdf", "Привет мир.pdf", "-שלום עולם.pdf", "second.pdf"}) {
      pdf.save(dir_.file(name));
    }
    fixture::PdfBuilder commented;
    // A comment in a pattern's cell is no page text, and patterns are left as they are: a leak
    // the check reports.
    fixture::Page& page = commented.add_page();
    // The page text holds no term; ZORBAX and Acme stand only in the pattern's cell. That gives a
    // file with no hits whose check still fails.
    page.content =
        fixture::text(72, 700, 12, "site plan") + fixture::pattern_fill(72, 72, 100, 100);
    page.resources_extra = "/Pattern << /P1 {obj:1} >>";
    commented.objects.push_back(fixture::pattern_cell("% ZORBAX, Acme\n"));
    commented.save(dir_.file("commented.pdf"));
    // The name ends in .pdf, so the program takes it as a source and fails on opening it. A file
    // such as notes.txt is skipped as not a PDF instead.
    fixture::write_file(dir_.file("notpdf.pdf"), "this is not a PDF\n");
    // The byte E9 opens a three-byte sequence in UTF-8 and a newline cannot continue it, so
    // reading this list fails with status 1. Tests that expect another status name it to show that
    // it was not read.
    fixture::write_file(dir_.file("latin1.txt"), "ACME\nCaf\xE9\n");
    // A stoplist that can be read but gives no terms.
    fixture::write_file(dir_.file("comments.txt"), "# no terms yet\n");
    // Left empty, it keeps a stoplist of the machine's own user out of the runs. It also serves as
    // a folder without PDFs and as an output path that is not a regular file.
    std::filesystem::create_directories(dir_.path() / "appdata");
  }

  // merged: the error stream goes into `out` too, in the order the program wrote them.
  Output run(const std::vector<std::string>& args, bool merged = false) const {
    // The assignment in front of the program sets APPDATA for that one command only.
    std::string command = "cd " + fixture::shell_quote(dir_.path().string()) +
                          " && APPDATA=" + fixture::shell_quote(dir_.file("appdata")) + " " +
                          fixture::shell_quote(REDACT_PDF_EXE);
    for (const auto& arg : args) command += " " + fixture::shell_quote(arg);
    // run_command hands back the output stream, so the error stream goes through a file. The shell
    // empties that file at the start of each run, so one object can run the program several times.
    command += merged ? " 2>&1" : " 2>" + fixture::shell_quote(dir_.file("stderr.txt"));
    Output r;
    r.out = fixture::run_command(command, &r.status);
    // After a merged run the file, if there is one, belongs to an earlier run.
    if (!merged) r.err = fixture::read_file(dir_.file("stderr.txt"));
    return r;
  }

  // The name may climb out of the folder, as "../escaped.pdf" does, to look for a file written
  // beside it.
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }
  const fixture::TempDir& dir() const { return dir_; }

 private:
  fixture::TempDir dir_;
};

// One run and what it must give. The output is compared whole, so every line, count and line end
// in it matters.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int status;
  std::string err_part;  // must appear on the error stream; empty: the stream stays empty
};

// The error stream is searched for a part only, since messages can end in text that depends on the
// system. Without a part the check is the strictest: nothing may be written there.
void expect_run(const CliRun& cli, const Case& c) {
  const Output r = cli.run(c.args);
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(r.status, c.status) << c.name;
  if (c.err_part.empty()) {
    EXPECT_EQ(r.err, "") << c.name;
  } else {
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.name << ": " << r.err;
  }
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    // The path is a string set by the build, empty when the program was not built. A skip in SetUp
    // also keeps the test's body from running.
    if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
  }
};

TEST_F(CliTest, ReportLinesAndExitStatus) {
  // The status is 0 when every file passes, and 2 for a leak or a missing path even if the other
  // files pass. Code-point order puts capitals before small letters, so "site;Site 7;ACME" is
  // reported as ACME, Site 7, site. A single-value option given twice takes its last value, but
  // --terms adds up: "site" and then "Nope;ACME" search for three terms, and Nope, which has no
  // hit, is not listed.
  const Case cases[] = {
      {"all clean",
       {"--terms-file", "", "--terms", "ACME;Site 7", "--strip", "none", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1, Site 7x1\n   VERIFY PASS\n",
       0,
       ""},
      {"hits in code-point order",
       {"--terms-file", "", "--terms", "site;Site 7;ACME", "--strip", "none", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1, Site 7x1, sitex2\n   VERIFY PASS\n",
       0,
       ""},
      {"the label's own words never leak",
       {"--terms-file", "", "--terms", "dential;ACME;Confi", "--strip", "0.9", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[fixed 0.9]  hits: ACMEx1\n   VERIFY PASS\n",
       0,
       ""},
      {"a leak, terms in code-point order",
       {"--terms-file", "", "--terms", "zorbax;Acme", "--strip", "none", "commented.pdf"},
       "commented_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY FAIL(Acme,zorbax)\n",
       2,
       ""},
      {"an empty label leaks nothing",
       {"--terms-file", "", "--terms", "dential", "--strip", "0.9", "--label", "", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[fixed 0.9]  hits: -\n   VERIFY PASS\n",
       0,
       ""},
      {"a missing file, as typed",
       {"--terms-file", "", "--terms", "ACME", "--strip", "none", "plan.pdf", "./gone/x.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"
       "SKIP (not found): ./gone/x.pdf\n",
       2,
       ""},
      {"only missing files, no terms",
       {"--terms-file", "", "a.pdf", "b.pdf"},
       std::string(kWarning) + "SKIP (not found): a.pdf\nSKIP (not found): b.pdf\n",
       2,
       ""},
      {"no terms",
       {"--strip", "none", "plan.pdf"},
       std::string(kWarning) + "plan_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY PASS\n",
       0,
       ""},
      {"the warning also for a named stoplist without terms",
       {"--terms-file", "comments.txt", "--strip", "none", "plan.pdf"},
       std::string(kWarning) + "plan_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY PASS\n",
       0,
       ""},
      {"the same path twice",
       {"--terms-file", "", "--terms", "ACME", "--strip", "none", "plan.pdf", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
       0,
       ""},
      {"last value wins",
       {"--terms-file", "latin1.txt", "--terms-file", "", "--terms", "ACME", "--strip", "0.5",
        "--strip", "none", "--suffix", "_A", "--suffix", "_B", "plan.pdf"},
       "plan_B.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
       0,
       ""},
      {"every --terms counts, so none goes unmasked and unchecked",
       {"--terms-file", "", "--terms", "site", "--terms", "Nope;ACME", "--strip", "none",
        "plan.pdf", "second.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1, sitex2\n   VERIFY PASS\n"
       "second_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1, sitex2\n   VERIFY PASS\n",
       0,
       ""},
      {"options between files, value joined by =",
       {"--terms-file=", "plan.pdf", "--terms=ACME", "--strip=none", "second.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"
       "second_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
       0,
       ""},
      {"Cyrillic, Hebrew, spaces and a leading dash",
       {"--terms-file", "", "--terms", "ACME", "--strip", "none", "--", "Привет мир.pdf",
        "-שלום עולם.pdf"},
       "Привет мир_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"
       "-שלום עולם_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
       0,
       ""},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no copy from an earlier row is there when the program starts.
    CliRun cli;
    expect_run(cli, c);
  }
}

// Folders give their PDFs, sorted; what a path gives instead of a source is said in its place.
TEST_F(CliTest, FoldersCopiesAndPathsThatAreNoSources) {
  // The line names the copy without its folder, so this one text serves both plan.pdf and
  // drawings/plan.pdf. SKIP lines do show the path.
  const std::string plan = "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n";
  const std::string sub = "sub_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n";
  const std::string deep = "deep_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n";
  // With -r the order is a folder's own files, then its subfolders: drawings gives plan.pdf and
  // the skipped copy, drawings/a gives sub.pdf, drawings/a/b gives deep.pdf. A skipped copy leaves
  // the status at 0, while a path that gives no source makes it 2. A file that fails makes it 1
  // even beside such a path, as notes.txt and notpdf.pdf show in the last row.
  const Case cases[] = {
      {"a folder, without -r only what lies directly in it",
       {"drawings"},
       plan + "SKIP (a copy: the name ends in _CONFIDENTIAL): drawings/plan_CONFIDENTIAL.pdf\n",
       0,
       ""},
      {"with -r every PDF below it, folder by folder in name order",
       {"-r", "drawings"},
       plan + "SKIP (a copy: the name ends in _CONFIDENTIAL): drawings/plan_CONFIDENTIAL.pdf\n" +
           sub + deep,
       0,
       ""},
      {"a copy named directly is skipped and spoils nothing",
       {"plan.pdf", "drawings/plan_CONFIDENTIAL.pdf"},
       plan + "SKIP (a copy: the name ends in _CONFIDENTIAL): drawings/plan_CONFIDENTIAL.pdf\n",
       0,
       ""},
      {"another suffix makes other copies",
       {"--suffix", "_OUT", "notes.txt", "plan_OUT.pdf", "plan.pdf"},
       "SKIP (not a PDF): notes.txt\nSKIP (a copy: the name ends in _OUT): plan_OUT.pdf\n"
       "plan_OUT.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
       2,
       ""},
      {"a folder without PDFs, a missing path",
       {"appdata", "plan.pdf", "gone"},
       "SKIP (no PDF in this folder): appdata\n" + plan + "SKIP (not found): gone\n",
       2,
       ""},
      {"a file that fails is said in its place among the skips, and the run goes on",
       {"notes.txt", "notpdf.pdf", "plan.pdf"},
       "SKIP (not a PDF): notes.txt\nERROR: notpdf.pdf: PdfError: cannot open notpdf.pdf: no "
       "objects found\n" +
           plan,
       1,
       ""},
  };
  for (const auto& c : cases) {
    CliRun cli;
    // These files say ACME once, as the fixture's plan.pdf does, so the expected lines are the
    // same wherever a drawing lies.
    fixture::PdfBuilder pdf;
    pdf.add_page().content = fixture::text(72, 700, 12, "ACME site plan");
    // plan_OUT.pdf counts as a copy only in the row that sets the suffix _OUT.
    for (const char* name : {"drawings/plan.pdf", "drawings/plan_CONFIDENTIAL.pdf",
                             "drawings/a/sub.pdf", "drawings/a/b/deep.pdf", "plan_OUT.pdf"}) {
      std::filesystem::create_directories((cli.dir().path() / name).parent_path());
      pdf.save(cli.dir().file(name));
    }
    // Found while walking a folder, a file that is no PDF is passed over without a word: the -r
    // row expects no line for it. Named directly, the other notes.txt gets a SKIP line.
    fixture::write_file(cli.dir().file("drawings/a/notes.txt"), "no PDF");
    fixture::write_file(cli.dir().file("notes.txt"), "no PDF");
    // The shared options go in front, so a row shows only what is special to it and its own
    // options come later. The rows are const, hence the copy.
    Case with_options = c;
    with_options.args.insert(with_options.args.begin(),
                             {"--terms-file", "", "--terms", "ACME", "--strip", "none"});
    expect_run(cli, with_options);
  }
}

TEST_F(CliTest, TheCopyIsMaskedForASecondReader) {
  if (!fixture::have_program("pdftotext") || !fixture::have_program("qpdf")) {
    GTEST_SKIP() << "pdftotext or qpdf missing";
  }
  CliRun cli;
  // The double dash ends the options; without it the name's leading dash would make it look like
  // one.
  const Output r =
      cli.run({"--terms-file", "", "--terms", "ACME", "--strip", "none", "--", "-שלום עולם.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string copy = cli.dir().file("-שלום עולם_CONFIDENTIAL.pdf");
  const std::string text =
      fixture::run_command("pdftotext " + fixture::shell_quote(copy) + " - 2>/dev/null");
  EXPECT_EQ(text.find("ACME"), std::string::npos) << text;
  // A word that was not masked must still be readable. Otherwise an empty text, from a failed read
  // or a blank page, would pass the check above.
  EXPECT_NE(text.find("plan"), std::string::npos) << text;
  int status = -1;
  // qpdf exits with 0 only when it finds neither errors nor warnings.
  fixture::run_command("qpdf --check " + fixture::shell_quote(copy) + " >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
}

// Pattern terms from --pattern and --patterns-file: counted and reported under the pattern, and a
// refused one ends the run before any file is touched.
TEST_F(CliTest, PatternTermsReportUnderThemselves) {
  // In "ACME site plan for Site 7" the pattern s\w+e \d matches only "Site 7", because "site" is
  // followed by a space and a letter; hence x1, which is the count and not part of the pattern.
  // Errors name where the pattern came from: inline, or the list and its line. ICU's error name is
  // matched by its prefix only.
  const Case cases[] = {
      {"a pattern alone is a stoplist: no warning",
       {"--terms-file", "", "--pattern", "s\\w+e \\d", "--strip", "none", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: s\\w+e \\dx1\n   VERIFY PASS\n",
       0,
       ""},
      {"file, inline and terms together, in code-point order",
       {"--terms-file", "", "--terms", "site", "--patterns-file", "patterns.txt", "--pattern",
        "pl\\w+", "--strip", "none", "plan.pdf"},
       "plan_CONFIDENTIAL.pdf  strip[none]  hits: ac\\w+x1, pl\\w+x1, sitex2\n   VERIFY PASS\n",
       0,
       ""},
      {"a leak is named by its pattern",
       {"--terms-file", "", "--pattern", "zorb\\w+", "--strip", "none", "commented.pdf"},
       "commented_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY FAIL(zorb\\w+)\n",
       2,
       ""},
      {"an inline pattern that does not compile",
       {"--terms-file", "", "--pattern", "(", "plan.pdf"},
       "",
       1,
       "PatternError: inline pattern: the pattern '(' does not compile (U_REGEX_"},
      {"a file's pattern that matches the empty text",
       {"--terms-file", "", "--patterns-file", "bad.txt", "plan.pdf"},
       "",
       1,
       "PatternError: pattern list bad.txt, line 2: the pattern 'a*' matches the empty text"},
      {"a pattern list named that is not there",
       {"--terms-file", "", "--terms", "site", "--patterns-file", "patterns.txl", "plan.pdf"},
       "",
       1,
       "TermsFileError: cannot read pattern list patterns.txl: no such file"},
  };
  for (const auto& c : cases) {
    CliRun cli;
    // Both lists are written for every row, but a row reads one only if it names it. The line
    // starting with # is a comment, so patterns.txt holds one pattern.
    fixture::write_file(cli.dir().file("patterns.txt"), "# mail\nac\\w+\n");
    // The faulty pattern stands on the second line, so the message must count lines and not just
    // name the file.
    fixture::write_file(cli.dir().file("bad.txt"), "ok\na*\n");
    expect_run(cli, c);
    // plan.pdf is a good file in these rows, so a missing copy shows that the run ended before it
    // was worked on.
    if (c.status == 1) {
      EXPECT_FALSE(cli.exists("plan_CONFIDENTIAL.pdf")) << c.name;
    }
  }
}

// Block mode end to end: the title block goes, with the names in it, and the report line
// carries a block description; a sheet without any block or edge has none covered.
TEST_F(CliTest, BlockModeMasksTheTitleBlockAndSaysSoInTheReport) {
  // The copy is judged by outside readers, so the test has nothing to say without them.
  if (!fixture::have_program("pdftotext") || !fixture::have_program("qpdf")) {
    GTEST_SKIP() << "pdftotext or qpdf missing";
  }
  CliRun cli;
  fixture::PdfBuilder pdf;
  auto& page = pdf.add_page(842, 595);
  // The frame runs from x 20 to 822 and the title block fills its right end, from 740 to 822, up
  // to y 420. The line at y 120 splits the block into two cells, with ACME Ltd in the upper one
  // and Smithers in the lower. North elevation lies far to the left, outside the block.
  page.content = fixture::rect_stroke(20, 20, 802, 555) + fixture::rect_stroke(740, 20, 82, 400) +
                 fixture::line(740, 120, 822, 120) + fixture::text(745, 180, 10, "ACME Ltd") +
                 fixture::text(745, 80, 9, "Drawn Smithers") +
                 fixture::text(80, 400, 14, "North elevation");
  pdf.save(cli.dir().file("sheet.pdf"));

  const Output r =
      cli.run({"--terms-file", "", "--terms", "ACME", "--strip", "block", "sheet.pdf", "plan.pdf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // One group per covered box, or the edge rule's description after "block".
  static const std::regex sheet_lines(
      R"(sheet_CONFIDENTIAL\.pdf  strip\[block (auto \d\.\d{3} y\d\.\d{2}|fallback 0\.86|)"
      R"(\d\.\d{3} \d\.\d{3} \d\.\d{3} \d\.\d{3}( block \d\.\d{3} \d\.\d{3} \d\.\d{3} \d\.\d{3})*))"
      R"(\]  hits: ACMEx1\n   VERIFY PASS\n)");
  // plan.pdf has no lines that could form a block, so only its term is masked.
  const std::string plan_lines =
      "plan_CONFIDENTIAL.pdf  strip[block none]  hits: ACMEx1\n   VERIFY PASS\n";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, sheet_lines)) << r.out;
  // regex_search finds a match anywhere, so the position pins it to the start. The rest of the
  // output must then be exactly the second file's lines.
  EXPECT_EQ(m.position(0), 0) << r.out;
  EXPECT_EQ(r.out.substr(size_t(m.length(0))), plan_lines);

  const std::string copy = cli.dir().file("sheet_CONFIDENTIAL.pdf");
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(copy, &report)) << report;
  const std::string text = fixture::pdftotext(copy);
  EXPECT_EQ(text.find("ACME"), std::string::npos) << text;
  // Smithers is not among the terms, so it can only be gone because the block was covered.
  EXPECT_EQ(text.find("Smithers"), std::string::npos) << text;
  // The drawing itself must stay readable, which a mask over the whole sheet would fail.
  EXPECT_NE(text.find("North elevation"), std::string::npos) << text;
  EXPECT_TRUE(fixture::qpdf_check(cli.dir().file("plan_CONFIDENTIAL.pdf"), &report)) << report;
}

TEST_F(CliTest, LegacyStoplistUnderAppdata) {
  CliRun cli;
  std::filesystem::create_directories(cli.dir().path() / "appdata" / "Quillhaven");
  // The list starts with a UTF-8 byte order mark and has Windows line ends. If the mark stayed,
  // the first line would not begin with # and would become a term; if the carriage return stayed,
  // the term would not match ACME on the page.
  fixture::write_file(cli.dir().file("appdata/Quillhaven/redact_stoplist.txt"),
                      "\xEF\xBB\xBF# firm names\r\nACME\r\n");
  // No --terms-file is given, which is what makes the program look under APPDATA.
  expect_run(cli, {"legacy stoplist",
                   {"--strip", "none", "plan.pdf"},
                   "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
                   0,
                   ""});
  // This runs in the same folder, with the list still in place: an empty value means no stoplist
  // at all, not the default one. The warning therefore comes back.
  expect_run(
      cli, {"empty --terms-file skips the legacy stoplist",
            {"--terms-file", "", "--strip", "none", "plan.pdf"},
            std::string(kWarning) + "plan_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY PASS\n",
            0,
            ""});
}

// The line of a file that a strip mode which is no number fails.
std::string bad_strip(const std::string& file) {
  // The mode is turned into a number file by file, so each source gets this line in its own place
  // and a missing path still gets its SKIP. The text ends its line, so several can be joined.
  return "ERROR: " + file +
         ": ValueError: could not convert string to float: 'wide' (a strip mode is auto, block, "
         "none or a fraction of the page width such as 0.90)\n";
}

TEST_F(CliTest, FailuresEndTheRunWithStatusOne) {
  // Failures in the options or lists end the run before any output. Those tied to one drawing are
  // said on the output stream and the run goes on, so their error stream stays empty. Status 1
  // wins over the 2 of a missing path, as the row with missing.pdf shows. In the row with a line
  // end in the path, the message prints it as a backslash and an n, so it stays on one line.
  const struct {
    Case run;
    // Names that must not exist after the run, seen from the case's folder. The list is empty for
    // the report that cannot be written, since by then the copy has been made.
    std::vector<const char*> not_written;
  } cases[] = {
      {{"a stoplist that is not UTF-8",
        {"--terms-file", "latin1.txt", "plan.pdf"},
        "",
        1,
        "TermsFileError: cannot read stoplist latin1.txt: not valid UTF-8"},
       {"plan_CONFIDENTIAL.pdf"}},
      {{"a failure naming a path with a line end says it on one line",
        {"--terms-file", "", "--terms", "ACME", "--strip", "none", "--report", "no\nsuch/r.json",
         "plan.pdf"},
        "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
        1,
        "OutputError: cannot write no\\nsuch/r.json: "},
       {}},
      {{"a suffix that leaves the source's folder",
        {"--terms-file", "", "--suffix", "/../escaped", "plan.pdf"},
        "",
        1,
        "ValueError: the suffix '/../escaped' holds a path separator or '..'"},
       {"escaped.pdf", "../escaped.pdf"}},
      {{"a stoplist named that is not there, even beside inline terms",
        {"--terms-file", "missing.txt", "--terms", "ACME", "plan.pdf"},
        "",
        1,
        "TermsFileError: cannot read stoplist missing.txt: no such file"},
       {"plan_CONFIDENTIAL.pdf"}},
      {{"a stoplist that is a folder",
        {"--terms-file", "appdata", "plan.pdf"},
        "",
        1,
        "TermsFileError: cannot read stoplist appdata: "},
       {"plan_CONFIDENTIAL.pdf"}},
      {{"not a PDF between good files costs that file only",
        {"--terms-file", "", "--terms", "ACME", "--strip", "none", "plan.pdf", "notpdf.pdf",
         "second.pdf"},
        "plan_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"
        "ERROR: notpdf.pdf: PdfError: cannot open notpdf.pdf: no objects found\n"
        "second_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n",
        1,
        ""},
       {"notpdf_CONFIDENTIAL.pdf"}},
      {{"a bad strip value fails every file, each in its place",
        {"--terms-file", "", "--terms", "ACME", "--strip", "wide", "missing.pdf", "plan.pdf",
         "second.pdf"},
        "SKIP (not found): missing.pdf\n" + bad_strip("plan.pdf") + bad_strip("second.pdf"),
        1,
        ""},
       {"plan_CONFIDENTIAL.pdf", "second_CONFIDENTIAL.pdf"}},
      {{"an images choice that is neither remove nor pixels",
        {"--terms-file", "", "--images", "blur", "plan.pdf"},
        "",
        1,
        "ValueError: --images must be remove or pixels"},
       {"plan_CONFIDENTIAL.pdf"}},
      {{"a reading choice that is neither on nor off",
        {"--terms-file", "", "--ocr", "yes", "plan.pdf"},
        "",
        1,
        "ValueError: --ocr must be on or off"},
       {"plan_CONFIDENTIAL.pdf"}},
  };
  for (const auto& c : cases) {
    CliRun cli;
    expect_run(cli, c.run);
    for (const char* name : c.not_written) EXPECT_FALSE(cli.exists(name)) << c.run.name << name;
  }
}

// The report and the plan document never land on a file the run reads or writes, nor on an
// entry that is not a regular file: refused before any file is touched, the drawings as they were.
TEST_F(CliTest, SideOutputsThatWouldDestroyAFileAreRefused) {
  // Two good drawings that would both be copied if the run were not refused.
  const std::vector<std::string> run_args{"--terms-file", "",     "--terms",  "ACME",
                                          "--strip",      "none", "plan.pdf", "second.pdf"};
  // Paths are compared by the file they lead to, so ./second.pdf is found to be second.pdf. Copies
  // count before they exist, under the name that the suffix and --output-dir give them. Lists read
  // through --patterns-file and --files-from count as files read, and two side outputs may not
  // share one file.
  const struct {
    std::vector<std::string> output;
    std::string err;
  } cases[] = {
      {{"--report", "plan.pdf"}, "--report plan.pdf is a file this run reads: name a new file"},
      {{"--plan-out", "./second.pdf"}, "--plan-out ./second.pdf is a file this run reads"},
      {{"--report", "second_CONFIDENTIAL.pdf"},
       "--report second_CONFIDENTIAL.pdf is a copy this run writes"},
      {{"--report", "comments.txt", "--patterns-file", "comments.txt"},
       "--report comments.txt is a file this run reads"},
      {{"--report", "appdata"}, "--report appdata is not a regular file: name a new file"},
      {{"--report", "fifo"}, "--report fifo is not a regular file"},
      {{"--jsonl", "plan.pdf"}, "--jsonl plan.pdf is a file this run reads"},
      {{"--report", "out/second_CONFIDENTIAL.pdf", "--output-dir", "out"},
       "--report out/second_CONFIDENTIAL.pdf is a copy this run writes"},
      {{"--files-from", "list.txt", "--jsonl", "list.txt"},
       "--jsonl list.txt is a file this run reads"},
      {{"--report", "r.json", "--jsonl", "r.json"},
       "--jsonl r.json is also written by --report: name a new file for --jsonl"},
  };
  for (const auto& c : cases) {
    CliRun cli;
    int made = -1;
    // Opening a fifo for writing waits until someone reads it, so the program has to refuse it
    // before opening it or the run would hang.
    fixture::run_command("mkfifo " + fixture::shell_quote(cli.dir().file("fifo")), &made);
    fixture::write_file(cli.dir().file("list.txt"), "plan.pdf\n");
    const std::string source = fixture::read_file(cli.dir().file("plan.pdf"));
    std::vector<std::string> args = run_args;
    // The row's options go in front, which leaves the drawings at the end of the command line.
    args.insert(args.begin(), c.output.begin(), c.output.end());
    // The expected message doubles as the case's name. The expected output is empty, so the
    // refusal comes before the first file's line.
    expect_run(cli, {c.err.c_str(), args, "", 1, "OutputError: " + c.err});
    // An output opened too early would already have emptied the file, even if the run failed
    // later.
    EXPECT_EQ(fixture::read_file(cli.dir().file("plan.pdf")), source) << c.err;
    EXPECT_EQ(fixture::read_file(cli.dir().file("comments.txt")), "# no terms yet\n") << c.err;
    EXPECT_FALSE(cli.exists("plan_CONFIDENTIAL.pdf")) << c.err;
    EXPECT_FALSE(cli.exists("second_CONFIDENTIAL.pdf")) << c.err;
    if (made == 0) {
      // The entry must still be a fifo and not a regular file put in its place.
      EXPECT_TRUE(std::filesystem::is_fifo(cli.dir().path() / "fifo")) << c.err;
    }
  }
}

// A page that lost its scan is told of on the error stream, right after its file's lines; the
// copy still passes its check, and the status stays 0.
TEST_F(CliTest, NoticesFollowTheirFileOnTheErrorStream) {
  CliRun cli;
  fixture::PdfBuilder scan;
  auto& page = scan.add_page();
  page.with_image = true;
  // The image fills the whole page and is its only content, so removing it leaves a blank page.
  page.content = fixture::image(0, 0, 612, 792);
  scan.save(cli.dir().file("scan.pdf"));
  const std::string scan_lines =
      "scan_CONFIDENTIAL.pdf  strip[fixed 0.9]  hits: -\n   VERIFY PASS\n";
  const std::string plan_lines =
      "plan_CONFIDENTIAL.pdf  strip[fixed 0.9]  hits: ACMEx1\n   VERIFY PASS\n";
  const std::string notice =
      "scan.pdf: page 1: an image covering most of the page was removed, so the page may now be "
      "blank: it is not a finished drawing (--images pixels keeps what the marks do not cover)\n";
  const std::vector<std::string> args = {"--terms-file", "",    "--terms",  "ACME",
                                         "--strip",      "0.9", "scan.pdf", "plan.pdf"};
  // Only a merged run can show the notice between the two files' lines; with the streams apart
  // their order is lost.
  const Output merged = cli.run(args, true);
  EXPECT_EQ(merged.status, 0);
  EXPECT_EQ(merged.out, scan_lines + notice + plan_lines);
  auto pixels = args;
  // With pixels the image stays in the copy, so there is nothing to give notice of and the error
  // stream must be empty.
  pixels.insert(pixels.begin(), {"--images", "pixels"});
  const Output r = cli.run(pixels);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, scan_lines + plan_lines);
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, HelpAndVersionProcessNothing) {
  for (const char* option : {"-h", "--help"}) {
    CliRun cli;
    // The stoplist named here would end the run with status 1 if it were read, so status 0 shows
    // that help comes first.
    const Output r = cli.run({"--terms-file", "latin1.txt", option, "plan.pdf"});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    for (const char* part :
         {"Usage: redact_pdf", "--strip", "auto | block | 0.xx | none",
          "block the title block and the other identity boxes themselves", "--label",
          "text printed on the strip mask; \"\" = no label", "--terms", "--terms-file", "--suffix",
          "--images", "remove | pixels", "--ocr", "on | off", "--version"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << option << " lacks " << part;
    }
    EXPECT_FALSE(cli.exists("plan_CONFIDENTIAL.pdf")) << option;
  }
  CliRun cli;
  // No file is named either, which without --version would be a usage error.
  const Output r = cli.run({"--version"});
  EXPECT_EQ(r.out, "2.2\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(CliTest, UsageErrorsEndWithStatusTwoBeforeAnythingIsRead) {
  // Reading latin1.txt would give status 1, so the 2 shows that the whole command line is checked
  // first. An option must be written in full: --str is not taken for --strip. A word that looks
  // like an option is not taken as a value, so --label followed by --strip lacks its value.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* err_part;
  } cases[] = {
      {"no file", {"--terms-file", "latin1.txt"}, "files is required"},
      {"no arguments at all", {}, "files is required"},
      {"unknown option", {"--terms-file", "latin1.txt", "--bogus", "plan.pdf"}, "--bogus"},
      {"abbreviated option", {"--str", "none", "plan.pdf"}, "--str"},
      {"option without value", {"--terms-file", "latin1.txt", "plan.pdf", "--strip"}, "--strip"},
      {"option followed by another", {"--label", "--strip", "none", "plan.pdf"}, "--label"},
  };
  for (const auto& c : cases) {
    CliRun cli;
    const Output r = cli.run(c.args);
    EXPECT_EQ(r.status, 2) << c.name;
    // The usage text goes to the error stream, and the warning about an empty stoplist is not
    // printed either.
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find("Usage: redact_pdf"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(cli.exists("plan_CONFIDENTIAL.pdf")) << c.name;
  }
}

}  // namespace

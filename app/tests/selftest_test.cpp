// The program itself, run as a separate process with its own APPDATA and TEMP.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "inkveil/app_info.h"
#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using fixture::shell_quote;
using inkveil::LINE_END;

// The tests compare whole reports, so this must match the first line the program writes, character
// for character.
const std::string HEADER = "Inkveil 2.2 selftest";

// Each test gets a fresh fixture, so no stoplist, report or copy carries over from one test to the
// next. A test puts its inputs into work and appdata, calls run(), then compares report(), err(),
// out and the exit status. The three folders are declared first because the initializers of the
// paths below them use them.
class SelfTest : public ::testing::Test {
 protected:
  fixture::TempDir appdata, temp, work;
  std::string report_path = temp.file("inkveil_selftest.txt");
  std::string stoplist = (appdata.path() / "Inkveil" / "stoplist.txt").string();
  std::string err_path = work.file("stderr.txt");
  std::string out;  // the program's standard output

  // Saves a one-page PDF in the working folder and returns its full path, so a test can pass
  // either that or the bare name. Tests that name a subfolder create it beforehand. The default
  // words give no hit, so a report on such a file says "hits: -".
  std::string clean_pdf(const std::string& name, const std::string& words = "Ground floor") {
    fixture::PdfBuilder builder;
    builder.add_page().content = fixture::text(72, 700, 12, words);
    builder.save(work.file(name));
    return work.file(name);
  }

  // Runs the program in the working folder; env overrides APPDATA or TEMP when given. The time
  // limit only guards against a hang: a self-test that reads drawn text on several files takes
  // over a minute under the sanitizers on a busy machine.
  int run(const std::vector<std::string>& args, const std::string& env = "", int seconds = 300) {
    // The parts nest: the first env sets the fixture's folders, an optional second env then
    // overrides them, and timeout starts the program with the result. The env text goes in
    // unquoted so that it can hold several assignments or an option such as "-u TEMP"; callers
    // therefore quote the values inside it themselves.
    std::string command =
        "cd " + shell_quote(work.path().string()) +
        " && env QT_QPA_PLATFORM=offscreen APPDATA=" + shell_quote(appdata.path().string()) +
        " TEMP=" + shell_quote(temp.path().string()) + (env.empty() ? "" : " env " + env) +
        " timeout -s KILL " + std::to_string(seconds) + " " + shell_quote(INKVEIL_GUI_EXE);
    // Quoting keeps each argument whole, even one that holds a line end.
    for (const std::string& arg : args) command += " " + shell_quote(arg);
    // The single > empties the file at each run, so err() tells of the last run only. Standard
    // output is not redirected: run_command returns it.
    command += " 2>" + shell_quote(err_path) + " </dev/null";
    int status = -1;
    out = fixture::run_command(command, &status);
    return status;
  }

  std::string report() const { return fixture::read_file(report_path); }
  std::string err() const { return fixture::read_file(err_path); }
};

// Every part gets a line end, the last one too, so comparing with a whole report also checks that
// it ends its last line.
std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) text += part + LINE_END;
  return text;
}

TEST_F(SelfTest, CleanFileGivesOneOkLineAndStatusZero) {
  clean_pdf("a.pdf");
  EXPECT_EQ(run({"--selftest", "a.pdf"}), 0) << err();
  EXPECT_EQ(report(), lines({HEADER, "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                             "a.pdf: hits: -"}));
  EXPECT_TRUE(fs::exists(work.file("a_CONFIDENTIAL.pdf")));
  // Where the report went, since nothing else tells.
  EXPECT_EQ(out, "self-test report: " + report_path + "\n");
  EXPECT_EQ(err(), "");
}

TEST_F(SelfTest, FailedFileHasAnEmptyOutputNameAndStatusTwo) {
  const std::string a = clean_pdf("a.pdf");
  // The missing file stands between two good ones to show that the batch goes on after it, while
  // the status is still 2. The same file given twice, once by full path and once by name, is
  // processed and reported twice.
  EXPECT_EQ(run({"--selftest", a, work.file("sub/b.pdf"), "a.pdf"}), 2) << err();
  EXPECT_EQ(report(),
            lines({HEADER, "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                   "a.pdf: hits: -", "b.pdf ->  strip[-] ok=False", "b.pdf: error: not found",
                   "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True", "a.pdf: hits: -"}));
}

TEST_F(SelfTest, ANameWithALineEndMakesNoLineOfItsOwn) {
  // Written raw, the name would break the line and put "ok=True.pdf" at the start of a line of its
  // own. The report shows the line end as a backslash and an n instead.
  EXPECT_EQ(run({"--selftest", "gone\nok=True.pdf"}), 2) << err();
  EXPECT_EQ(report(), lines({HEADER, "gone\\nok=True.pdf ->  strip[-] ok=False",
                             "gone\\nok=True.pdf: error: not found"}));
}

TEST_F(SelfTest, ANoticeOfAFileStandsUnderItsLine) {
  fixture::PdfBuilder builder;
  auto& page = builder.add_page();
  page.with_image = true;  // a scan over the whole page, which the fallback strip touches
  page.content = fixture::image(0, 0, 612, 792);
  builder.save(work.file("scan.pdf"));
  clean_pdf("a.pdf");
  // A notice does not spoil the verdict: ok stays True and the status 0. The report keeps the
  // engine's own wording with --images, which notice_text replaces for the window. The second file
  // shows that the notice is not repeated under the next one.
  EXPECT_EQ(run({"--selftest", "scan.pdf", "a.pdf"}), 0) << err();
  EXPECT_EQ(report(),
            lines({HEADER, "scan.pdf -> scan_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                   "scan.pdf: hits: -",
                   "scan.pdf: page 1: an image covering most of the page was removed, so the "
                   "page may now be blank: it is not a finished drawing (--images pixels keeps "
                   "what the marks do not cover)",
                   "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True", "a.pdf: hits: -"}));
}

// The window's strip choice is not the self-test's: its report is always the auto rule's,
// whatever the last run of the window stored.
TEST_F(SelfTest, RunsInAutoWhateverStripTheWindowStored) {
  clean_pdf("a.pdf");
  fs::create_directories(appdata.path() / "Inkveil");
  for (const char* stored : {"block", "none", "manual", "sideways"}) {
    SCOPED_TRACE(stored);
    // For "block" this writes {"strip": "block", "strip_frac": 0.8}. The stored 0.8 differs from
    // the 0.86 expected below, so a run that took the stored fraction would show it in the report.
    fixture::write_file((appdata.path() / "Inkveil" / "config.json").string(),
                        std::string(R"({"strip": ")") + stored + R"(", "strip_frac": 0.8})");
    EXPECT_EQ(run({"--selftest", "a.pdf"}), 0) << err();
    EXPECT_EQ(report(), lines({HEADER, "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                               "a.pdf: hits: -"}));
  }
}

// A damaged file first costs that file only: the good drawing after it is still redacted.
TEST_F(SelfTest, LeakingOrFailingFilesMakeStatusTwo) {
  // The file exists but holds no PDF, so it fails on opening, with another reason than the "not
  // found" of a missing path.
  fixture::write_file(work.file("not.pdf"), "no PDF here");
  clean_pdf("good.pdf");
  EXPECT_EQ(run({"--selftest", "not.pdf", "good.pdf"}), 2);
  EXPECT_EQ(report(), lines({HEADER, "not.pdf ->  strip[-] ok=False",
                             "not.pdf: error: cannot open not.pdf: no objects found",
                             "good.pdf -> good_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                             "good.pdf: hits: -"}));
  EXPECT_TRUE(fs::exists(work.file("good_CONFIDENTIAL.pdf")));
}

TEST_F(SelfTest, ACrashOrAHangOfTheWorkerCostsThatFileOnly) {
  // Each row pairs the variable that triggers a fault with the reason the report must give for it.
  const struct {
    const char* variable;
    const char* reason;
  } faults[] = {
      {"INKVEIL_FAULTY_WORKER_CRASH_ON", "the PDF library crashed on this file (signal 11)"},
      {"INKVEIL_FAULTY_WORKER_HANG_ON",
       "the PDF library made no progress on this file for 10 seconds"}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.variable);
    for (const char* name : {"a", "b", "c"}) {
      clean_pdf(std::string(name) + ".pdf");
      // Copies of the previous round are removed, so a copy found after the run was made by that
      // run.
      fs::remove(work.file(std::string(name) + "_CONFIDENTIAL.pdf"));
    }
    // The program is pointed at the faulty worker, and the variable names the one file it fails
    // on, for example INKVEIL_FAULTY_WORKER_CRASH_ON=b.pdf. The limit of 10 must agree with the
    // "10 seconds" in the expected reason.
    const std::string env = "INKVEIL_WORKER=" + shell_quote(FAULTY_WORKER_EXE) +
                            " INKVEIL_FILE_TIME_LIMIT=10 " + fault.variable + "=b.pdf";
    EXPECT_EQ(run({"--selftest", "a.pdf", "b.pdf", "c.pdf"}, env), 2) << err();
    EXPECT_EQ(
        report(),
        lines({HEADER, "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True", "a.pdf: hits: -",
               "b.pdf ->  strip[-] ok=False", std::string("b.pdf: error: ") + fault.reason,
               "c.pdf -> c_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True", "c.pdf: hits: -"}));
    EXPECT_EQ(err(), "");
    EXPECT_FALSE(fs::exists(work.file("b_CONFIDENTIAL.pdf")));
    // A name that starts with a dot would be an unfinished file left behind by the worker that
    // died.
    for (const auto& entry : fs::directory_iterator(work.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

// Every file says why it failed or what was masked; folders give their PDFs, copies are named
// and passed over without spoiling the verdict, a folder without PDFs spoils it.
TEST_F(SelfTest, FoldersCopiesAndTheReasonOfEveryFailure) {
  if (!fixture::have_program("qpdf")) GTEST_SKIP() << "qpdf is needed to encrypt the fixture";
  fs::create_directories(appdata.path() / "Inkveil");
  fixture::write_file(stoplist, "ACME\nZORBAX\n");
  fs::create_directories(work.path() / "set" / "sub");
  fs::create_directories(work.path() / "empty");
  clean_pdf("set/a.pdf", "ACME north");
  // This name ends like a copy's, so the folder scan must pass it over. It is also the output name
  // of set/a.pdf.
  clean_pdf("set/a_CONFIDENTIAL.pdf");
  clean_pdf("set/sub/b.pdf");
  fixture::write_file(work.file("set/notes.txt"), "no PDF");
  // A comment in a pattern's cell is no page text, and stays: the check finds it.
  fixture::PdfBuilder commented;
  fixture::Page& page = commented.add_page();
  page.content = fixture::text(72, 700, 12, "site") + fixture::pattern_fill(72, 72, 100, 100);
  // The page refers to the pattern cell added on the next line; without this entry the fill would
  // have no pattern to name.
  page.resources_extra = "/Pattern << /P1 {obj:1} >>";
  commented.objects.push_back(fixture::pattern_cell("% ZORBAX\n"));
  commented.save(work.file("leak.pdf"));
  const std::string plain = clean_pdf("plain.pdf");
  // The file needs a password to open, and the self-test is given none, so it must fail with a
  // reason that mentions it.
  fixture::run_command("qpdf --encrypt usersecret ownersecret 256 -- " + shell_quote(plain) + " " +
                       shell_quote(work.file("locked.pdf")));

  // Both runs below process set/a.pdf and must report it alike, although the second finds the
  // first one's copy in place. The count is written with a plain x, unlike the multiplication sign
  // of hits_text.
  const std::string a_lines[] = {"a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                                 "a.pdf: hits: ACMEx1"};
  const std::string copy_line =
      "set/a_CONFIDENTIAL.pdf: skipped: a copy: the name ends in _CONFIDENTIAL";
  // Without -r the scan stays out of set/sub, so b.pdf is not reported. The text file in the
  // folder gets no line, and the skipped copy leaves the status at 0.
  EXPECT_EQ(run({"--selftest", "set"}), 0) << err();
  EXPECT_EQ(report(), lines({HEADER, a_lines[0], a_lines[1], copy_line}));

  // With -r set/sub/b.pdf joins in. The same notes.txt that a folder scan ignores is an error when
  // named directly.
  EXPECT_EQ(run({"--selftest", "-r", "set", "empty", "leak.pdf", "locked.pdf", "set/notes.txt"}), 2)
      << err();
  const std::string text = report();
  // The report follows the order of the arguments. leak.pdf has no hit in its page text, yet the
  // check finds ZORBAX in the copy: ok is False but the output name is given, whereas a file that
  // failed has an empty one.
  const std::string start =
      lines({HEADER, a_lines[0], a_lines[1], copy_line,
             "b.pdf -> b_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True", "b.pdf: hits: -",
             "empty: skipped: no PDF in this folder",
             "leak.pdf -> leak_CONFIDENTIAL.pdf strip[fallback 0.86] ok=False", "leak.pdf: hits: -",
             "leak.pdf: leaked: ZORBAX", "locked.pdf ->  strip[-] ok=False"});
  // The exact wording of the locked file's error is left open, so the text before and after it is
  // compared exactly and the middle is only searched. The searches start at start.size(), which
  // makes sense only once this beginning matches.
  ASSERT_TRUE(text.starts_with(start)) << text;
  EXPECT_NE(text.find("locked.pdf: error: ", start.size()), std::string::npos) << text;
  EXPECT_NE(text.find("password", start.size()), std::string::npos) << text;
  EXPECT_TRUE(
      text.ends_with(lines({"notes.txt ->  strip[-] ok=False", "notes.txt: error: not a PDF"})))
      << text;
}

TEST_F(SelfTest, FlagAloneWritesTheHeaderAndProvidesTheStoplist) {
  // No file to process counts as success. The stoplist's folder does not exist before this run, so
  // the program has to create it as well.
  EXPECT_EQ(run({"--selftest"}), 0) << err();
  EXPECT_EQ(report(), lines({HEADER}));
  EXPECT_TRUE(fixture::read_file(stoplist).starts_with("# Inkveil stoplist - one term per line"));
}

TEST_F(SelfTest, UsesTheLegacyStoplistCopyForItsTerms) {
  fs::create_directories(appdata.path() / "Quillhaven");
  fixture::write_file((appdata.path() / "Quillhaven" / "redact_stoplist.txt").string(),
                      "\xEF\xBB\xBF"
                      "Quarry Road\r\n");
  clean_pdf("a.pdf", "Site at Quarry Road");
  EXPECT_EQ(run({"--selftest", "a.pdf"}), 0) << err();
  // The byte order mark is gone and the line end is the program's own. Had the mark stayed in the
  // term, the hit expected below would not be found.
  EXPECT_EQ(fixture::read_file(stoplist), std::string("Quarry Road") + LINE_END);
  EXPECT_EQ(report(), lines({HEADER, "a.pdf -> a_CONFIDENTIAL.pdf strip[fallback 0.86] ok=True",
                             "a.pdf: hits: Quarry Roadx1"}));
}

TEST_F(SelfTest, UndecodableStoplistGivesHeaderDiagnosticAndStatusTwo) {
  fs::create_directories(appdata.path() / "Inkveil");
  // The byte FF never occurs in UTF-8, so the second line cannot be decoded. The good PDF beside
  // it shows that the list alone stops the batch.
  fixture::write_file(stoplist, "ACME\n\xFF\n");
  clean_pdf("a.pdf");
  EXPECT_EQ(run({"--selftest", "a.pdf"}), 2) << err();
  const std::string text = report();
  // This must hold before the text is cut below: substr throws when its start lies past the end of
  // the string.
  ASSERT_TRUE(text.starts_with(HEADER + LINE_END)) << text;
  // The diagnostic brings its own line end, so the report ends with an empty line.
  const std::string ending = std::string(LINE_END) + LINE_END;
  ASSERT_TRUE(text.ends_with(ending)) << text;
  // Cuts off the header line in front and the two line ends behind. With a line end of one
  // character and the header's 20, it starts at 21 and takes the report's size less 23.
  const std::string diagnostic =
      text.substr(HEADER.size() + std::string(LINE_END).size(),
                  text.size() - HEADER.size() - std::string(LINE_END).size() - ending.size());
  // Only the last line of the diagnostic is checked. If it has a single line, rfind gives npos,
  // adding 1 wraps to 0, and the whole text is taken.
  const std::string last = diagnostic.substr(diagnostic.rfind('\n') + 1);
  EXPECT_TRUE(last.starts_with("TermsFileError: ")) << text;
  EXPECT_NE(last.find(stoplist), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(work.file("a_CONFIDENTIAL.pdf")));
}

// The self-test masks and checks the pattern list beside the stoplist, as a batch of the window.
TEST_F(SelfTest, UsesThePatternListBesideTheStoplist) {
  fs::create_directories(appdata.path() / "Inkveil");
  const std::string patterns = (appdata.path() / "Inkveil" / "patterns.txt").string();
  // The file holds a single backslash before the dot, which makes it a literal dot in the pattern.
  fixture::write_file(patterns, "[a-z]+@acme\\.example\n");
  clean_pdf("a.pdf", "Ground floor, ask j.doe@acme.example");
  EXPECT_EQ(run({"--selftest", "a.pdf"}), 0) << err() << report();
  EXPECT_EQ(fixture::pdftotext(work.file("a_CONFIDENTIAL.pdf")).find("acme"), std::string::npos);

  // A pattern that matches the empty text is refused with the list's path and line number, and the
  // run ends with status 2.
  fixture::write_file(patterns, "x*\n");
  EXPECT_EQ(run({"--selftest", "a.pdf"}), 2) << err();
  EXPECT_NE(report().find("PatternError: pattern list " + patterns +
                          ", line 1: the pattern 'x*' "
                          "matches the empty text"),
            std::string::npos)
      << report();
}

TEST_F(SelfTest, ReportGoesToTheWorkingDirectoryWithoutTemp) {
  // The first removes the variable, the second sets it to an empty text; both must count as having
  // no TEMP.
  for (const std::string env : {"-u TEMP", "TEMP="}) {
    SCOPED_TRACE(env);
    // Otherwise the second round could pass on the report of the first.
    fs::remove(work.file("inkveil_selftest.txt"));
    EXPECT_EQ(run({"--selftest"}, env), 0) << err();
    EXPECT_EQ(fixture::read_file(work.file("inkveil_selftest.txt")), lines({HEADER}));
  }
  EXPECT_FALSE(fs::exists(report_path));
}

TEST_F(SelfTest, ReportThatCannotBeWrittenEndsWithStatusOneAndADiagnostic) {
  // Status 1 tells a report that could not be written from the 2 of a batch with a failed file.
  // Standard output stays empty, since there is no report to point to.
  EXPECT_EQ(run({"--selftest"}, "TEMP=" + shell_quote(temp.file("missing/folder"))), 1);
  const std::string text = err();
  EXPECT_TRUE(text.ends_with(LINE_END)) << text;
  EXPECT_NE(text.find("OSError: "), std::string::npos) << text;
  EXPECT_NE(text.find("inkveil_selftest.txt"), std::string::npos) << text;
  EXPECT_EQ(out, "");
}

TEST_F(SelfTest, HelpPrintsTheUsageInsteadOfTakingItForAFile) {
  for (const char* flag : {"--help", "-h"}) {
    EXPECT_EQ(run({flag}), 0) << err();
    EXPECT_TRUE(out.starts_with("usage: inkveil_gui [-r] [FILE.pdf | FOLDER]...\n")) << out;
    EXPECT_NE(out.find("--selftest"), std::string::npos);
    EXPECT_EQ(err(), "");
  }
  EXPECT_FALSE(fs::exists(report_path));
}

TEST_F(SelfTest, ReplacesAnEarlierReport) {
  // The old report is much longer than the new one, so a file overwritten without being cut would
  // keep a tail of x.
  fixture::write_file(report_path, std::string(5000, 'x'));
  EXPECT_EQ(run({"--selftest"}), 0);
  EXPECT_EQ(report(), lines({HEADER}));
}

// Without the exact flag first, the program opens the window instead: no report, no stoplist.
// Both calls run at once; a window still open after a second is ended with SIGTERM, while a
// self-test would have provided the stoplist at once and ended by itself. The build without
// a window returns at once.
TEST_F(SelfTest, FlagInCapitalsOrAfterAFileRunsNoSelfTest) {
  clean_pdf("a.pdf");
  // A window that ignored SIGTERM would be killed after a minute, and its status would tell.
  const std::string program =
      "env QT_QPA_PLATFORM=offscreen APPDATA=" + shell_quote(appdata.path().string()) +
      " TEMP=" + shell_quote(temp.path().string()) + " timeout -s KILL 60 " +
      shell_quote(INKVEIL_GUI_EXE);
  // Both programs share one error file, so each appends to it. The closing & puts the program in
  // the background and lets the script go on at once.
  const std::string quiet = " 2>>" + shell_quote(err_path) + " </dev/null >/dev/null & ";
  // $! is the process started last, so it is saved after each start. The signal goes to timeout,
  // which hands it on to the program. The first status is kept in a, because the second wait
  // overwrites $?.
  const std::string script = "cd " + shell_quote(work.path().string()) + " || exit 1; " + program +
                             " --SELFTEST a.pdf" + quiet + "first=$!; " + program +
                             " a.pdf --selftest" + quiet +
                             "second=$!; sleep 1; kill -TERM $first $second 2>/dev/null; "
                             "wait $first; a=$?; wait $second; echo $a $?";
  const std::string statuses = fixture::run_command("sh -c " + shell_quote(script));
#if INKVEIL_HAVE_WINDOW
  // 143 is 128 + 15, an end by SIGTERM, so both windows were still open after the second. The
  // SIGKILL of the time limit would give 137.
  EXPECT_EQ(statuses, "143 143\n") << err();
#else
  EXPECT_EQ(statuses, "0 0\n") << err();
#endif
  // A self-test run would have left the report and the stoplist, and a batch the copy.
  EXPECT_FALSE(fs::exists(report_path));
  EXPECT_FALSE(fs::exists(stoplist));
  EXPECT_FALSE(fs::exists(work.file("a_CONFIDENTIAL.pdf")));
}

}  // namespace

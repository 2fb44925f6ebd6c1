// The command line's plan, written, edited as JSON by hand, and carried out.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using Json = nlohmann::ordered_json;

// Each test works in two stages on two drawings with the same content: a run with --plan-out
// writes plan.json and no copies, then a run with --plan reads that document back and writes the
// copies. Between the two a test edits plan.json or replaces a source, and checks what the second
// run makes of it.
class CliPlan : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so no plan or copy is carried from one
  // test to the next.
  fixture::TempDir dir;

  // Read from the top, the page's words are ACME, site, plan, Kestrel, works. The first test picks
  // Kestrel by its index 3, so a change of this text must be carried over there.
  void SetUp() override {
    fixture::PdfBuilder pdf;
    pdf.add_page().content =
        fixture::text(72, 700, 12, "ACME site plan") + fixture::text(72, 600, 12, "Kestrel works");
    pdf.save(dir.file("a.pdf"));
    pdf.save(dir.file("b.pdf"));
  }

  // Runs redact_pdf in the folder, with the error stream after the output.
  std::string run(const std::vector<std::string>& args, int* status) const {
    // The program starts inside the folder, so the tests name files without a path and the
    // messages show them the same way. Quoting keeps an empty argument, as in --terms-file "", as
    // an argument of its own.
    std::string command = "cd " + fixture::shell_quote(dir.path().string()) + " && " +
                          fixture::shell_quote(REDACT_PDF_EXE);
    for (const auto& arg : args) command += " " + fixture::shell_quote(arg);
    return fixture::run_command(command + " 2>&1", status);
  }
  // ordered_json keeps the keys in the order the program wrote them, so a plan that is parsed and
  // saved again differs only where the test edited it. Text that is not JSON makes parse throw,
  // which fails the test.
  Json plan() const { return Json::parse(fixture::read_file(dir.file("plan.json"))); }
  void save(const Json& json) const { fixture::write_file(dir.file("plan.json"), json.dump()); }
  bool copy_exists(const char* name) const { return std::filesystem::exists(dir.file(name)); }
};

TEST_F(CliPlan, APlanWrittenEditedAndCarriedOutGivesTheEditedCopy) {
  int status = -1;
  // The empty --terms-file leaves ACME as the only term. The files are named a, then b, and the
  // plan and the report keep that order, so index 0 below is a.pdf and index 1 is b.pdf.
  const std::string planned = run({"--terms-file", "", "--terms", "ACME", "--strip", "none",
                                   "--ocr", "off", "--plan-out", "plan.json", "a.pdf", "b.pdf"},
                                  &status);
  EXPECT_EQ(status, 0) << planned;
  // PLANNED stands where a run that writes copies prints its VERIFY verdict.
  EXPECT_NE(planned.find("a_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   PLANNED\n"),
            std::string::npos)
      << planned;
  EXPECT_FALSE(copy_exists("a_CONFIDENTIAL.pdf"));
  EXPECT_FALSE(copy_exists("b_CONFIDENTIAL.pdf"));

  // The reviewer keeps a's hit and boxes "Kestrel" on b by hand.
  Json edited = plan();
  // The test must stop here on a wrong size: operator[] on a non-const json array fills it up with
  // nulls past its end, so a short plan would be lengthened by the edits instead of failing.
  ASSERT_EQ(edited["files"].size(), 2u);
  // Rejecting the hit takes away its mark, not the term, so the check of the finished copy still
  // looks for ACME.
  edited["files"][0]["pages"][0]["hits"][0]["rejected"] = true;
  // The first page's fourth word. The assertion below catches a reader that splits the text in
  // another way before its box is used.
  const fixture::PlacedWord kestrel = fixture::pdftotext_words(dir.file("b.pdf"))[0][3];
  ASSERT_EQ(kestrel.text, "Kestrel");
  // An added box is x0, y0, x1, y1, in the same coordinates that pdftotext reports. It is grown by
  // one unit on each side so that it covers the word's edges.
  edited["files"][1]["pages"][0]["added"].push_back(
      {kestrel.box.x0 - 1, kestrel.box.y0 - 1, kestrel.box.x1 + 1, kestrel.box.y1 + 1});
  save(edited);

  // Terms, strip mode and file names come from the plan alone; giving them again beside --plan is
  // a usage error.
  const std::string applied = run({"--plan", "plan.json", "--report", "report.json"}, &status);
  EXPECT_EQ(status, 2) << applied;  // a's copy still holds the term it kept
  // The rejected hit is no longer counted, hence the dash, yet the verdict fails because ACME is
  // still in the copy.
  EXPECT_NE(applied.find("a_CONFIDENTIAL.pdf  strip[none]  hits: -\n   VERIFY FAIL(ACME)\n"),
            std::string::npos)
      << applied;
  EXPECT_NE(applied.find("a.pdf: page 1: the review left a hit of \"ACME\" uncovered"),
            std::string::npos)
      << applied;
  // Only the term's hit is counted; the box added by hand does not show in this line.
  EXPECT_NE(applied.find("b_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"),
            std::string::npos)
      << applied;
  const std::string a = fixture::pdftotext(dir.file("a_CONFIDENTIAL.pdf"));
  const std::string b = fixture::pdftotext(dir.file("b_CONFIDENTIAL.pdf"));
  // Kestrel stays in a, since the box was added to b's entry only.
  EXPECT_NE(a.find("ACME"), std::string::npos) << a;
  EXPECT_NE(a.find("Kestrel"), std::string::npos) << a;
  EXPECT_EQ(b.find("ACME"), std::string::npos) << b;
  EXPECT_EQ(b.find("Kestrel"), std::string::npos) << b;
  // The word right after the boxed one must survive, which shows that the box did not take the
  // whole line.
  EXPECT_NE(b.find("works"), std::string::npos) << b;
  EXPECT_TRUE(fixture::qpdf_check(dir.file("b_CONFIDENTIAL.pdf")));

  const Json report = Json::parse(fixture::read_file(dir.file("report.json")));
  ASSERT_EQ(report["files"].size(), 2u);
  EXPECT_EQ(report["files"][0]["verdict"], "leaking");
  // The raw strings join into one JSON array of two reasons: first what the check found, then what
  // the review left open.
  EXPECT_EQ(report["files"][0]["reasons"],
            Json::parse(R"(["the copy still holds \"ACME\" - page 1 at x 72, y 79 pt from the )"
                        R"(top left", "page 1: the review left a hit of \"ACME\" uncovered"])"));
  // Page numbers in the report count from 1, while the plan's pages array above is indexed from 0.
  EXPECT_EQ(report["files"][0]["leaks"][0]["page"], 1);
  EXPECT_EQ(report["files"][1]["verdict"], "clean");
}

// A path named that gave no file is in the report too: the run was not clean.
TEST_F(CliPlan, TheReportNamesPathsThatGaveNoFile) {
  fixture::write_file(dir.file("notes.txt"), "not a drawing");
  int status = -1;
  const std::string out = run({"--terms-file", "", "--terms", "ACME", "--ocr", "off", "--report",
                               "report.json", "a.pdf", "gone.pdf", "notes.txt"},
                              &status);
  // One clean file does not make up for two paths that gave none.
  EXPECT_EQ(status, 2) << out;
  const Json files = Json::parse(fixture::read_file(dir.file("report.json")))["files"];
  // There is one entry for each path, in the order of the command line.
  ASSERT_EQ(files.size(), 3u) << files.dump();
  EXPECT_EQ(files[0]["verdict"], "clean");
  EXPECT_EQ(files[1]["verdict"], "error");
  EXPECT_EQ(files[1]["reasons"], Json::parse(R"(["not found"])"));
  EXPECT_EQ(files[2]["verdict"], "error");
  EXPECT_EQ(files[2]["reasons"], Json::parse(R"(["not a PDF"])"));
}

// A file that cannot be planned, or whose plan cannot be carried out, is said in its place and
// the other files are done all the same; the status says that one was lost.
TEST_F(CliPlan, AFileThatCannotBePlannedOrCarriedOutCostsThatFileOnly) {
  fixture::write_file(dir.file("damaged.pdf"), "this is not a PDF\n");
  // Both planning runs share these options; only the output and the files differ.
  const std::vector<std::string> options{"--terms-file", "",     "--terms", "ACME",
                                         "--strip",      "none", "--ocr",   "off"};
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--plan-out", "plan.json", "damaged.pdf", "a.pdf"});
  int status = -1;
  std::string out = run(args, &status);
  EXPECT_EQ(status, 1) << out;
  // The damaged file is named first, so its error must open the output and a's lines must still
  // follow it.
  EXPECT_TRUE(out.starts_with("ERROR: damaged.pdf: PdfError: ")) << out;
  EXPECT_NE(out.find("\na_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   PLANNED\n"),
            std::string::npos)
      << out;
  // A plan without the damaged file would pass for the whole run.
  EXPECT_FALSE(copy_exists("plan.json"));

  args = options;
  args.insert(args.end(), {"--plan-out", "plan.json", "b.pdf", "a.pdf"});
  // The comma runs the program first and then yields the status it stored, so the assertion
  // compares the status and drops the output.
  ASSERT_EQ((run(args, &status), status), 0);
  // b.pdf is replaced after planning, so its entry no longer fits the file, while a's entry still
  // does.
  fixture::PdfBuilder changed;
  changed.add_page().content = fixture::text(72, 700, 12, "ACME changed since");
  changed.save(dir.file("b.pdf"));
  out = run({"--plan", "plan.json"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_TRUE(
      out.starts_with("ERROR: b.pdf: PlanError: the plan was made for another version of "
                      "b.pdf"))
      << out;
  // The newline in front pins a's lines to the start of a line, after b's error.
  EXPECT_NE(out.find("\na_CONFIDENTIAL.pdf  strip[none]  hits: ACMEx1\n   VERIFY PASS\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(copy_exists("a_CONFIDENTIAL.pdf"));
  EXPECT_FALSE(copy_exists("b_CONFIDENTIAL.pdf"));
}

TEST_F(CliPlan, APlanForAnotherFileOrWithOptionsBesideItIsRefused) {
  int status = -1;
  run({"--terms-file", "", "--terms", "ACME", "--ocr", "off", "--plan-out", "plan.json", "a.pdf"},
      &status);
  ASSERT_EQ(status, 0);

  // Pointed at another file, the plan's digest no longer fits.
  Json other = plan();
  fixture::PdfBuilder changed;
  changed.add_page().content = fixture::text(72, 700, 12, "ACME other plan");
  changed.save(dir.file("c.pdf"));
  // Only the name changes; the rest of the entry still describes a.pdf.
  other["files"][0]["source"] = "c.pdf";
  save(other);
  std::string out = run({"--plan", "plan.json"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("PlanError: the plan was made for another version of c.pdf"),
            std::string::npos)
      << out;
  EXPECT_FALSE(copy_exists("c_CONFIDENTIAL.pdf"));

  // The first element spells out its type so that the list's element type can be deduced. The four
  // rows add a file, terms, a strip mode and a switch, things a run without --plan accepts.
  for (const std::vector<std::string>& beside :
       {std::vector<std::string>{"a.pdf"}, {"--terms", "Other"}, {"--strip", "none"}, {"-r"}}) {
    std::vector<std::string> args{"--plan", "plan.json"};
    args.insert(args.end(), beside.begin(), beside.end());
    out = run(args, &status);
    // Usage errors give 2, while a plan that was read and refused gives 1.
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("Usage: redact_pdf"), std::string::npos) << out;
  }
  // The plan points at c.pdf by now, so a copy of a.pdf could only come from the a.pdf typed
  // beside --plan.
  EXPECT_FALSE(copy_exists("a_CONFIDENTIAL.pdf"));

  // Planning writes no copy to report on.
  out = run({"--terms", "ACME", "--plan-out", "p2.json", "--report", "r.json", "a.pdf"}, &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("Usage: redact_pdf"), std::string::npos) << out;
  EXPECT_FALSE(copy_exists("p2.json") || copy_exists("r.json"));

  // The entry is an empty object, so it names no source. This is an error of the plan with status
  // 1, not one of usage.
  fixture::write_file(dir.file("plan.json"), "{\"inkveil_plan\": 1, \"files\": [{}]}");
  out = run({"--plan", "plan.json"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("PlanError: "), std::string::npos) << out;
}

}  // namespace

namespace {

// Carrying out a plan, the report never replaces the plan, a source or a copy.
TEST_F(CliPlan, TheReportOfAPlanRunNeverReplacesWhatTheRunReadsOrWrites) {
  int status = -1;
  run({"--terms-file", "", "--terms", "ACME", "--ocr", "off", "--plan-out", "plan.json", "a.pdf"},
      &status);
  ASSERT_EQ(status, 0);
  // Both texts are taken before the loop, so every refused run is compared with the state before
  // the first one.
  const std::string plan_text = fixture::read_file(dir.file("plan.json"));
  const std::string source = fixture::read_file(dir.file("a.pdf"));
  // One name for each kind: the plan being read, a source being read, and a copy that does not
  // exist yet but would be written. A refused run changes nothing, so the same plan serves all
  // three.
  for (const char* report : {"plan.json", "a.pdf", "a_CONFIDENTIAL.pdf"}) {
    const std::string out = run({"--plan", "plan.json", "--report", report}, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(std::string("OutputError: --report ") + report), std::string::npos) << out;
    EXPECT_EQ(fixture::read_file(dir.file("plan.json")), plan_text) << report;
    EXPECT_EQ(fixture::read_file(dir.file("a.pdf")), source) << report;
    EXPECT_FALSE(copy_exists("a_CONFIDENTIAL.pdf")) << report;
  }
}

}  // namespace

// redact_pdf --jobs: several files at once, reported and written as with one job.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// Enough line art that its redaction takes a while, so a later small file finishes first.
std::string busy_content(int lines) {
  std::string content;
  for (int i = 0; i < lines; ++i) {
    const double x = 20 + (i * 37) % 500, y = 20 + (i * 53) % 700;
    content += fixture::line(x, y, x + 9, y + 4, 0.5);
  }
  return content;
}

// The same fixtures in every folder, so that runs in two folders can be compared.
void write_fixtures(const fs::path& dir) {
  // The texts go with the terms that run_in passes: c.pdf holds none of them, the others at least
  // two each. Change one side only together with the other.
  const struct {
    const char* name;
    std::string text;
    int lines;
  } files[] = {
      {"busy.pdf", "ACME busy sheet for Site 7", 30000},
      {"a.pdf", "ACME plan of the north wing", 10},
      {"b.pdf", "Site 7 drainage by Northfield", 10},
      {"c.pdf", "nothing to mask here", 10},
      {"d.pdf", "Northfield and ACME, level 2", 200},
  };
  for (const auto& f : files) {
    fixture::PdfBuilder pdf;
    fixture::Page& page = pdf.add_page(842, 595);
    page.content = fixture::text(72, 500, 12, f.text) + busy_content(f.lines) +
                   fixture::rect_stroke(760, 20, 60, 555);
    page.with_image = true;
    page.content += fixture::image(780, 40, 30, 30);
    pdf.save((dir / f.name).string());
  }
  // A set of sheets, the terms on some of them: its pages go to the threads a run has spare.
  fixture::PdfBuilder set;
  // Pages 0, 3 and 6 carry the terms, the other four only a sheet number, so pages with and
  // without hits alternate in one file.
  for (int i = 0; i < 7; ++i)
    set.add_page(842, 595).content =
        fixture::text(72, 500, 12, i % 3 ? "sheet " + std::to_string(i) : "Site 7 by Northfield");
  set.save((dir / "set.pdf").string());
  fixture::write_file((dir / "notpdf.pdf").string(), "this is not a PDF\n");
}

struct Outcome {
  std::string out;  // standard output, or both streams as written
  // Stays -1 unless run_command stores the status of the command.
  int status = -1;
};

enum class Errors { Dropped, Merged };

Outcome run_in(const fs::path& dir, const std::vector<std::string>& args,
               Errors errors = Errors::Dropped) {
  // Changing into the folder first lets the tests pass bare names, so the output of runs in two
  // folders can be compared without their paths getting in the way.
  std::string command = "cd " + fixture::shell_quote(dir.string()) + " && " +
                        fixture::shell_quote(REDACT_PDF_EXE) + " --terms-file ''" +
                        " --terms 'ACME;Site 7;Northfield;wing' --ocr off";  // jobs, not reading
  for (const auto& arg : args) command.append(" ").append(fixture::shell_quote(arg));
  // The redirection comes last and binds to the program alone, not to the cd before it.
  command += errors == Errors::Merged ? " 2>&1" : " 2>/dev/null";
  Outcome r;
  r.out = fixture::run_command(command, &r.status);
  return r;
}

// Every copy in the folder with the text a second reader extracts from it.
std::vector<std::pair<std::string, std::string>> copies_in(const fs::path& dir) {
  // The extracted text is compared, not the bytes of the copies, and subfolders are not searched.
  // A failed qpdf check is recorded without ending the loop, so the other copies are still
  // gathered.
  std::vector<std::pair<std::string, std::string>> copies;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find("_CONFIDENTIAL") == std::string::npos) continue;
    EXPECT_TRUE(fixture::qpdf_check(entry.path().string())) << name;
    copies.emplace_back(name, fixture::pdftotext(entry.path().string()));
  }
  // A directory is listed in no fixed order; sorting lets the lists of two folders be compared
  // with ==.
  std::sort(copies.begin(), copies.end());
  return copies;
}

class CliJobsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns from SetUp and keeps the test body from running.
    if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
    if (!fixture::have_program("pdftotext") || !fixture::have_program("qpdf"))
      GTEST_SKIP() << "pdftotext or qpdf missing";
  }
};

TEST_F(CliJobsTest, ManyJobsReportAndWriteWhatOneJobDoes) {
  // gone.pdf is never created, so its handling must match as well. In the last case
  // a_CONFIDENTIAL.pdf exists only once a.pdf is done, so a parallel run that starts it too early
  // would differ from the sequential one.
  const struct {
    const char* name;
    std::vector<std::string> files;
  } cases[] = {
      {"distinct files, a slow one first",
       {"busy.pdf", "a.pdf", "b.pdf", "gone.pdf", "c.pdf", "d.pdf"}},
      {"one path several times, also spelled differently",
       {"a.pdf", "busy.pdf", "a.pdf", "./a.pdf", "sub/../a.pdf", "a.pdf"}},
      {"fewer files than jobs, their pages on the spare threads", {"set.pdf", "a.pdf"}},
      {"one file on all the threads", {"set.pdf"}},
      {"a source that an earlier file writes",
       {"busy.pdf", "busy_CONFIDENTIAL.pdf", "a.pdf", "a_CONFIDENTIAL.pdf",
        "a_CONFIDENTIAL_CONFIDENTIAL.pdf"}},
  };
  for (const auto& c : cases) {
    // Fresh folders for each case, since copies left by an earlier one would appear in copies_in
    // and serve as sources.
    fixture::TempDir one, many;
    for (const auto* dir : {&one, &many}) {
      write_fixtures(dir->path());
      // The path sub/../a.pdf resolves only if sub exists.
      fs::create_directories(dir->path() / "sub");
    }
    std::vector<std::string> one_args = c.files, many_args = {"-j", "4"};
    many_args.insert(many_args.end(), c.files.begin(), c.files.end());
    const Outcome sequential = run_in(one.path(), one_args);
    const Outcome parallel = run_in(many.path(), many_args);
    EXPECT_EQ(parallel.out, sequential.out) << c.name;
    EXPECT_EQ(parallel.status, sequential.status) << c.name;
    // Two runs that fail alike would also compare equal; this and the check for an empty list
    // below rule that out.
    EXPECT_NE(sequential.out.find("VERIFY PASS"), std::string::npos) << c.name;
    const auto expected = copies_in(one.path());
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(copies_in(many.path()), expected) << c.name;
  }
}

TEST_F(CliJobsTest, JobsOptionSpellings) {
  fixture::TempDir dir;
  write_fixtures(dir.path());
  const Outcome one = run_in(dir.path(), {"a.pdf", "b.pdf", "c.pdf"});
  // The first entry spells out its type because the loop deduces the element type from it. All
  // runs share the baseline's folder, so each also writes over copies already there and must still
  // print the same.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-j", "3"},
                                               {"-j3"},
                                               {"--jobs", "2"},
                                               {"--jobs=8"},
                                               {"-j", "1", "-j", "64"}}) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"a.pdf", "b.pdf", "c.pdf"});
    const Outcome r = run_in(dir.path(), full);
    EXPECT_EQ(r.out, one.out) << full.front();
    EXPECT_EQ(r.status, 0) << full.front();
  }
  // The first folder already holds a_CONFIDENTIAL.pdf, so only a separate one can show that a
  // refused value writes nothing.
  fixture::TempDir untouched;
  write_fixtures(untouched.path());
  for (const char* bad : {"0", "-1", "x", "1.5", ""}) {
    const Outcome r = run_in(untouched.path(), {"-j", bad, "a.pdf"});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_FALSE(fs::exists(untouched.path() / "a_CONFIDENTIAL.pdf")) << bad;
  }
}

// A damaged drawing is said in its place and costs that file only: the files after it are
// copied all the same, with one job and with several, and the status says a file was lost.
TEST_F(CliJobsTest, AFileThatCannotBeProcessedIsSaidInItsPlaceAndTheRunGoesOn) {
  const struct {
    const char* name;
    std::vector<std::string> files;
  } cases[] = {
      {"at the first file", {"notpdf.pdf", "a.pdf"}},
      {"after fast files", {"a.pdf", "b.pdf", "notpdf.pdf", "c.pdf", "d.pdf"}},
      {"while a slow earlier file still runs", {"busy.pdf", "notpdf.pdf", "a.pdf", "b.pdf"}},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "4"}) {
      fixture::TempDir dir;
      write_fixtures(dir.path());
      std::vector<std::string> args = {"-j", jobs};
      args.insert(args.end(), c.files.begin(), c.files.end());
      // With both streams merged, a stray message on the error stream would upset the line count
      // below.
      const Outcome r = run_in(dir.path(), args, Errors::Merged);
      const std::string where = std::string(c.name) + ", -j " + jobs + ": " + r.out;
      EXPECT_EQ(r.status, 1) << where;
      std::vector<std::string> lines;
      for (size_t at = 0; at < r.out.size();) {
        const size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        // Without a final newline, substr cuts the overlong length to the rest of the text and the
        // loop ends; with one, no empty last line is added.
        at = end == std::string::npos ? r.out.size() : end + 1;
      }
      // Two lines for each copied file and one for notpdf.pdf: five files give 9. It has to be an
      // ASSERT, as the loop below indexes lines without checking bounds.
      ASSERT_EQ(lines.size(), 2 * c.files.size() - 1) << where;
      size_t line = 0;
      for (const std::string& file : c.files) {
        // The shared counter moves one line here and two for a copied file, so each check also
        // fixes the order of the report.
        if (file == "notpdf.pdf") {
          EXPECT_TRUE(lines[line++].starts_with("ERROR: notpdf.pdf: PdfError: ")) << where;
          continue;
        }
        // Drops the four characters of ".pdf": busy.pdf becomes busy.
        const std::string stem = file.substr(0, file.size() - 4);
        EXPECT_TRUE(lines[line++].starts_with(stem + "_CONFIDENTIAL.pdf  strip[")) << where;
        EXPECT_EQ(lines[line++], "   VERIFY PASS") << where;
        EXPECT_TRUE(fs::exists(dir.path() / (stem + "_CONFIDENTIAL.pdf"))) << where;
      }
      EXPECT_FALSE(fs::exists(dir.path() / "notpdf_CONFIDENTIAL.pdf")) << where;
    }
  }
}

}  // namespace

/*
 * Runs batches of small generated PDFs through run_engine and checks the records it returns, the
 * progress it reports and the copies it leaves on disk. The settings, the stoplist and the pattern
 * list are files shared by the tests, so the fixture removes them around each one. Failures come
 * in two kinds: one that belongs to a file becomes an error record and the batch goes on, while
 * one that concerns the whole batch leaves run_engine as an exception. Several tests edit those
 * files from inside the progress callback, which is how they tell what is read once per batch from
 * what is read for every file.
 */
#include "inkveil/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>

#include "env_guard.h"
#include "inkveil/settings.h"
#include "pdf_builder.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using Progress = std::vector<std::pair<int, int>>;

// Batches over the test process's application folder, emptied before each test.
class Batch : public ::testing::Test {
 protected:
  // A file that is already absent is no error for fs::remove, so this works on a fresh folder as
  // well as on a used one.
  void SetUp() override {
    apptest::appdata();
    fs::remove(inkveil::CONFIG_PATH());
    fs::remove(inkveil::STOPLIST_PATH());
    fs::remove(inkveil::PATTERNS_PATH());
  }
  // Clears up with the same steps, so that a list written by the last test does not reach other
  // tests that use the folder.
  void TearDown() override { SetUp(); }

  // Writes a one-page PDF holding the given words into the temporary folder and returns its path.
  // The same name given twice in one test means the same file.
  std::string pdf(const std::string& name, const std::string& words = "Ground floor plan") {
    fixture::PdfBuilder builder;
    builder.add_page().content = fixture::text(72, 700, 12, words);
    builder.save(dir.file(name));
    return dir.file(name);
  }

  // Runs a batch and records its reports in progress. The record is cleared first, so after
  // several calls it holds the reports of the last one only; if the batch throws before its first
  // report, it stays empty, which the tests of early failures rely on.
  std::vector<redact::Result> run(const std::vector<std::string>& files,
                                  const std::string& strip = "auto") {
    progress.clear();
    return inkveil::run_engine(files, strip,
                               [&](int done, int total) { progress.emplace_back(done, total); });
  }
  // Without OCR, whose seconds per page a short time limit must not take for a hang.
  std::vector<redact::Result> run_text_only(const std::vector<std::string>& files) {
    progress.clear();
    return inkveil::run_engine(
        files, "auto", inkveil::BatchChoices{false, redact::ImageHandling::Remove},
        [&](int done, int total) { progress.emplace_back(done, total); }, {});
  }

  fixture::TempDir dir;
  Progress progress;
};

// The full shape of a failed file's record: the source is kept, there is no destination, the strip
// mode reads "-", both lists are empty and ok is false. The message itself is left to the caller,
// since it differs by failure.
void expect_error_record(const redact::Result& r, const std::string& src) {
  EXPECT_EQ(r.src, src);
  EXPECT_EQ(r.dst, "");
  EXPECT_EQ(r.strip, "-");
  EXPECT_TRUE(r.hits.empty());
  EXPECT_TRUE(r.leaked.empty());
  EXPECT_TRUE(r.error.has_value());
  EXPECT_FALSE(r.ok);
}

TEST_F(Batch, ArgsFromTheStripModeTheSettingsAndTheStoplist) {
  redact::JobOptions args = inkveil::Args("0.90");
  EXPECT_EQ(args.strip, "0.90");
  EXPECT_EQ(args.suffix, "_CONFIDENTIAL");
  EXPECT_EQ(args.terms_file, inkveil::STOPLIST_PATH());
  EXPECT_FALSE(args.terms);
  EXPECT_FALSE(args.label);

  inkveil::save_config({{"suffix", ""}});
  EXPECT_EQ(inkveil::Args("auto").suffix, "");
  // A null suffix counts as a value of the wrong kind. It does not fall back to the default, which
  // applies when the setting is absent, as in the first half of this test.
  inkveil::save_config({{"suffix", nullptr}});
  EXPECT_THROW(inkveil::Args("auto"), inkveil::SettingsTypeError);
}

TEST_F(Batch, ErrorRecordFields) {
  expect_error_record(inkveil::error_record("dir/b.pdf", "boom"), "dir/b.pdf");
  EXPECT_EQ(inkveil::error_record("b.pdf", "boom").error, "boom");
  // An empty message is still a failure, and reads as one where the lines show it.
  const redact::Result unsaid = inkveil::error_record("b.pdf", "");
  EXPECT_TRUE(redact::is_error_record(unsaid));
  EXPECT_EQ(redact::leaked_or_error(unsaid), std::vector<std::string>{"ERROR: "});
}

TEST_F(Batch, ProgressBeforeEachFileAndAtTheEnd) {
  const std::string a = pdf("a.pdf");
  run({a, a, a});
  // A batch of n files makes n + 1 reports: the count of finished files before each file, then the
  // closing one. Three files give 0, 1, 2 and 3 of 3; an empty batch gives only the closing 0 of
  // 0.
  EXPECT_EQ(progress, (Progress{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_TRUE(run({}).empty());
  EXPECT_EQ(progress, (Progress{{0, 0}}));
}

// A stop asked for between two files: the batch returns the records of the files before it and
// starts no other, without the closing progress report.
TEST_F(Batch, AStopBetweenFilesStartsNoOther) {
  const std::vector<std::string> files = {pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")};
  std::stop_source stop;
  progress.clear();
  const auto records = inkveil::run_engine(
      files, "auto", inkveil::BatchChoices{false, redact::ImageHandling::Remove},
      [&](int done, int total) {
        progress.emplace_back(done, total);
        // A report of 1 comes when a.pdf is finished and b.pdf has not begun, so the stop falls
        // exactly between the two files.
        if (done == 1) stop.request_stop();
      },
      {}, 1, stop.get_token());
  // The result is shorter than the list of files after a stop, so callers cannot assume one record
  // per file here.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].src, files[0]);
  EXPECT_TRUE(records[0].ok);
  // The stop came in the report before the second file, which then never started.
  EXPECT_EQ(progress, (Progress{{0, 3}, {1, 3}}));
  EXPECT_FALSE(fs::exists(dir.file("b_CONFIDENTIAL.pdf")));
  EXPECT_FALSE(fs::exists(dir.file("c_CONFIDENTIAL.pdf")));
}

TEST_F(Batch, OneFailedFileGetsAnErrorRecordAndTheBatchGoesOn) {
  const std::string a = pdf("a.pdf");
  const std::string c = pdf("c.pdf");
  const std::string missing = dir.file("b.pdf");
  // The missing file stands in the middle and a.pdf is listed twice, which shows that records keep
  // the order of the list and that a repeated path gets a record of its own.
  const auto results = run({a, missing, c, a});
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(results[0].ok);
  EXPECT_EQ(results[0].dst, dir.file("a_CONFIDENTIAL.pdf"));
  expect_error_record(results[1], missing);
  EXPECT_FALSE(results[1].error->empty());
  EXPECT_TRUE(results[2].ok);
  EXPECT_EQ(results[2].src, c);
  EXPECT_TRUE(fs::exists(dir.file("c_CONFIDENTIAL.pdf")));
  EXPECT_EQ(results[3].src, a);
  // The stoplist was provided for the batch.
  EXPECT_TRUE(fs::exists(inkveil::STOPLIST_PATH()));
}

TEST_F(Batch, TermsComeFromTheApplicationStoplistOncePerBatch) {
  // Both terms used in this test occur on both pages, so the hits show which version of the
  // stoplist was in force. The first batch must find "Quarry Road" in b.pdf as well, although the
  // file already says "Site" by then; the batch after it finds "Site".
  fixture::write_file(inkveil::STOPLIST_PATH(), "Quarry Road\n");
  const std::string a = pdf("a.pdf", "Site at Quarry Road");
  const std::string b = pdf("b.pdf", "Site at Quarry Road");
  const auto first = inkveil::run_engine({a, b}, "auto", [&](int done, int) {
    // A stoplist edit during the batch waits for the next batch.
    if (done == 1) fixture::write_file(inkveil::STOPLIST_PATH(), "Site\n");
  });
  ASSERT_EQ(first.size(), 2u);
  for (const auto& r : first) {
    EXPECT_EQ(r.hits, (decltype(r.hits){{"Quarry Road", 1}}));
    EXPECT_TRUE(r.ok);
  }
  const auto results = run({a});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].hits, (decltype(results[0].hits){{"Site", 1}}));
}

TEST_F(Batch, PatternsComeFromTheirListBesideTheStoplistOncePerBatch) {
  fixture::write_file(inkveil::STOPLIST_PATH(), "Quarry Road\n");
  // The expression matches 555-0134 in the pages below: three digits, a hyphen, four digits.
  fixture::write_file(inkveil::PATTERNS_PATH(), "# phone numbers\n\\d{3}-\\d{4}\n");
  const std::string a = pdf("a.pdf", "Call 555-0134 at Quarry Road");
  const std::string b = pdf("b.pdf", "Call 555-0134 at Quarry Road");
  const auto results = inkveil::run_engine(
      {a, b}, "none", inkveil::BatchChoices{false, redact::ImageHandling::Remove},
      [&](int done, int) {
        // Like the stoplist, the list is read once: an edit waits for the next batch.
        if (done == 1) fixture::write_file(inkveil::PATTERNS_PATH(), "Call\n");
      },
      {});
  ASSERT_EQ(results.size(), 2u);
  for (const auto& r : results) {
    // The pattern by the name the comment above it gives it, read once with the list.
    EXPECT_EQ(r.hits, (decltype(r.hits){{"Quarry Road", 1}, {"phone numbers", 1}}));
    EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
    const std::string copy = fixture::pdftotext(r.dst);
    EXPECT_EQ(copy.find("0134"), std::string::npos) << copy;
    // "Call" is what the edited list would match. Its presence in both copies shows that b.pdf was
    // still handled with the list read at the start, and that the words around a hit are kept.
    EXPECT_NE(copy.find("Call"), std::string::npos) << copy;
  }
}

TEST_F(Batch, ARefusedPatternFailsTheWholeBatchBeforeAnyFile) {
  fixture::write_file(inkveil::PATTERNS_PATH(), "ok\n(\n");
  const std::string a = pdf("a.pdf");
  // EXPECT_THROW would check only the type; the message is needed here, so the exception is caught
  // by hand and a batch that returns normally is reported as a failure.
  try {
    run({a});
    ADD_FAILURE() << "the batch ran";
  } catch (const redact::PatternError& e) {
    EXPECT_NE(std::string(e.what()).find(inkveil::PATTERNS_PATH() + ", line 2"), std::string::npos)
        << e.what();
  }
  // No report at all, not even 0 of 1, means the patterns were refused before the first file was
  // begun.
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

// A batch with threads for the pages of each file writes and reports what one thread does.
TEST_F(Batch, ThreadsForThePagesChangeNothingInTheResults) {
  fixture::write_file(inkveil::STOPLIST_PATH(), "Quarry Road\nACME\n");
  fixture::PdfBuilder builder;
  // Pages 0, 2 and 4 say "ACME sheet" and pages 1, 3 and 5 name Quarry Road, so each term is
  // expected three times. The sheet number makes the odd pages differ, so that pages put back in
  // the wrong order would change the extracted text.
  for (int i = 0; i < 6; ++i)
    builder.add_page().content = fixture::text(
        72, 700, 12, i % 2 ? "Site at Quarry Road, sheet " + std::to_string(i) : "ACME sheet");
  builder.save(dir.file("set.pdf"));
  const std::vector<std::string> files = {dir.file("set.pdf"), pdf("a.pdf", "ACME")};
  const auto one = inkveil::run_engine(files, "auto", nullptr);
  // Taken before the threaded runs, which write their copies to the same path.
  const std::string one_text = fixture::pdftotext(dir.file("set_CONFIDENTIAL.pdf"));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].hits, (decltype(one[0].hits){{"ACME", 3}, {"Quarry Road", 3}}));
  EXPECT_EQ(one_text.find("ACME"), std::string::npos) << one_text;
  for (const int threads : {2, 4}) {
    // Compares the whole records, not just the hits, so a field that depended on the number of
    // threads would show.
    EXPECT_EQ(inkveil::run_engine(files, "auto", nullptr, threads), one) << threads;
    EXPECT_EQ(fixture::pdftotext(dir.file("set_CONFIDENTIAL.pdf")), one_text) << threads;
  }
}

// The window's choices reach every file's job; each file's steps come with its place.
TEST_F(Batch, ChoicesReachEveryFileAndEachFileReportsItsSteps) {
  // With a term to look for, every page is planned, written and checked: three steps a page.
  fixture::write_file(inkveil::STOPLIST_PATH(), "ACME\n");
  const std::string one = pdf("one.pdf");
  fixture::PdfBuilder builder;
  for (int i = 0; i < 2; ++i) builder.add_page().content = fixture::text(72, 700, 12, "sheet");
  builder.save(dir.file("two.pdf"));
  const std::string log = dir.file("options.log");
  // Both batches run with this worker, which writes the options it was given to the log; that
  // shows what reached the job itself, beyond what run_engine was handed.
  const apptest::EnvVar worker("INKVEIL_WORKER", FAULTY_WORKER_EXE);
  const apptest::EnvVar options_log("INKVEIL_FAULTY_WORKER_OPTIONS_LOG", log);
  const struct {
    inkveil::BatchChoices choices;
    const char* logged;
  } cases[] = {
      {{}, "one.pdf 1 remove\ntwo.pdf 1 remove\n"},
      {{false, redact::ImageHandling::Pixels}, "one.pdf 0 pixels\ntwo.pdf 0 pixels\n"},
  };
  for (const auto& c : cases) {
    // The expected text covers one batch only, so the lines of the case before must be gone.
    fs::remove(log);
    std::vector<std::vector<int>> steps;
    const auto results = inkveil::run_engine({one, dir.file("two.pdf")}, "none", c.choices, nullptr,
                                             [&](int index, int done, int total) {
                                               steps.push_back({index, done, total});
                                             });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok && results[1].ok);
    EXPECT_EQ(fixture::read_file(log), c.logged);
    // Each entry is the file's place, the steps done and the steps in all. The one page of one.pdf
    // makes 3 steps and the two pages of two.pdf make 6; the count starts again at 1 for the
    // second file.
    const std::vector<std::vector<int>> expected = {{0, 1, 3}, {0, 2, 3}, {0, 3, 3},
                                                    {1, 1, 6}, {1, 2, 6}, {1, 3, 6},
                                                    {1, 4, 6}, {1, 5, 6}, {1, 6, 6}};
    EXPECT_EQ(steps, expected);
  }
}

TEST_F(Batch, FailingStepCallbackFailsTheBatchAndLeavesNoCopy) {
  fixture::write_file(inkveil::STOPLIST_PATH(), "ACME\n");
  const std::string a = pdf("a.pdf");
  const std::string b = pdf("b.pdf");
  std::vector<int> started;
  EXPECT_THROW(inkveil::run_engine(
                   {a, b}, "auto", {}, [&](int done, int) { started.push_back(done); },
                   [](int, int done, int total) {
                     // Throws at the last step of a.pdf, when the work on it is as far along as a
                     // step report can tell. Even then no copy may remain, and b.pdf must not be
                     // started, so the only progress report is the first.
                     if (done == total) throw std::runtime_error("queue gone");
                   }),
               std::runtime_error);
  EXPECT_EQ(started, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
  EXPECT_FALSE(fs::exists(dir.file("b_CONFIDENTIAL.pdf")));
}

TEST_F(Batch, SuffixIsReadAgainForEveryFile) {
  const std::string a = pdf("a.pdf");
  const std::string b = pdf("b.pdf");
  inkveil::save_config({{"suffix", "_X"}});
  const auto results = inkveil::run_engine({a, b}, "none", [](int done, int) {
    // The setting changes after a.pdf is finished, so only b.pdf takes the new suffix. This is the
    // opposite of the stoplist and the patterns, which stay fixed for the batch.
    if (done == 1) inkveil::save_config({{"suffix", "_Y"}});
  });
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].dst, dir.file("a_X.pdf"));
  EXPECT_EQ(results[1].dst, dir.file("b_Y.pdf"));
}

TEST_F(Batch, SuffixThatIsNoTextFailsEveryFile) {
  const std::string a = pdf("a.pdf");
  // A number, a null and an array: three kinds of JSON value that are not text. Args throws for a
  // null suffix, but within a batch the failure is turned into a record for each file.
  for (const inkveil::Settings& suffix :
       {inkveil::Settings(5), inkveil::Settings(nullptr), inkveil::Settings::array({"_X"})}) {
    inkveil::save_config({{"suffix", suffix}});
    const auto results = run({a, a});
    ASSERT_EQ(results.size(), 2u) << suffix.dump();
    for (const auto& r : results) expect_error_record(r, a);
  }
  EXPECT_FALSE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

TEST_F(Batch, BadStripModeFailsEachFile) {
  const std::string a = pdf("a.pdf");
  // The mode is matched with its case, so "AUTO" is not "auto". The error lands in the file's
  // record and is not thrown.
  const auto results = run({a}, "AUTO");
  ASSERT_EQ(results.size(), 1u);
  expect_error_record(results[0], a);
}

TEST_F(Batch, UndecodableStoplistFailsTheWholeBatchBeforeAnyFile) {
  // The byte 0xFF can never occur in UTF-8, so the list cannot be decoded even though its first
  // line is fine.
  fixture::write_file(inkveil::STOPLIST_PATH(), "ACME\n\xFF\n");
  const std::string a = pdf("a.pdf");
  EXPECT_THROW(run({a}), redact::TermsFileError);
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

TEST_F(Batch, FailingProgressCallbackFailsTheBatch) {
  const std::string a = pdf("a.pdf");
  EXPECT_THROW(inkveil::run_engine({a, a}, "auto",
                                   [](int done, int) {
                                     // An exception from the caller's own callback is not taken
                                     // for a failure of the file: it ends the batch and reaches
                                     // the caller unchanged in type.
                                     if (done == 1) throw std::runtime_error("queue gone");
                                   }),
               std::runtime_error);
  // A null callback is allowed and simply means that nobody is told.
  EXPECT_NO_THROW(inkveil::run_engine({a}, "auto", nullptr));
}

// A worker that crashes or hangs on b.pdf while it writes the copy: the error record names
// why, the other files are redacted as usual, and nothing of b.pdf's copy stays behind.
TEST_F(Batch, ACrashOrAHangOfTheWorkerCostsThatFileOnly) {
  const struct {
    const char* variable;
    const char* reason;
  } faults[] = {
      {"INKVEIL_FAULTY_WORKER_CRASH_ON", "ERROR: the PDF library crashed on this file (signal 11)"},
      {"INKVEIL_FAULTY_WORKER_CRASH_AFTER_SAVE_ON",
       "ERROR: the PDF library crashed on this file (signal 11)"},
      {"INKVEIL_FAULTY_WORKER_HANG_ON",
       "ERROR: the PDF library made no progress on this file for 10 seconds"},
  };
  fixture::write_file(inkveil::STOPLIST_PATH(), "ACME\n");
  const std::string a = pdf("a.pdf", "ACME plan");
  const std::string b = pdf("b.pdf", "ACME plan");
  const std::string c = pdf("c.pdf", "ACME plan");
  const apptest::EnvVar worker("INKVEIL_WORKER", FAULTY_WORKER_EXE);
  // The "10 seconds" in the last reason above comes from this limit; change the two together.
  const apptest::EnvVar limit("INKVEIL_FILE_TIME_LIMIT", "10");
  for (const auto& fault : faults) {
    // Copies left by the fault before would let the checks of a.pdf and c.pdf pass without a new
    // copy being written.
    for (const char* name : {"a", "b", "c"})
      fs::remove(dir.file(std::string(name) + "_CONFIDENTIAL.pdf"));
    // The variable names the file the fault applies to, so a.pdf and c.pdf go through the same
    // worker unharmed.
    const apptest::EnvVar on(fault.variable, "b.pdf");
    const auto results = run_text_only({a, b, c});
    ASSERT_EQ(results.size(), 3u) << fault.variable;
    // The failed file counts as finished: the reports run on to 3 of 3 as in a batch without
    // faults.
    EXPECT_EQ(progress, (Progress{{0, 3}, {1, 3}, {2, 3}, {3, 3}})) << fault.variable;
    expect_error_record(results[1], b);
    EXPECT_EQ(redact::leaked_or_error(results[1]), std::vector<std::string>{fault.reason})
        << fault.variable;
    EXPECT_FALSE(fs::exists(dir.file("b_CONFIDENTIAL.pdf"))) << fault.variable;
    for (const size_t i : {0u, 2u}) {
      EXPECT_TRUE(results[i].ok) << fault.variable;
      EXPECT_EQ(results[i].hits, (decltype(results[i].hits){{"ACME", 1}})) << fault.variable;
      EXPECT_TRUE(fixture::qpdf_check(results[i].dst)) << fault.variable;
      EXPECT_EQ(fixture::pdftotext(results[i].dst).find("ACME"), std::string::npos);
    }
    // The check of b.pdf's copy looks at its final name only; this one catches hidden files left
    // in the folder, whichever file they came from.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

TEST_F(Batch, WithoutItsWorkerProgramTheBatchFailsBeforeAnyFile) {
  const std::string a = pdf("a.pdf");
  // A missing worker would fail every file alike, so it is thrown once for the batch and not
  // recorded per file.
  const apptest::EnvVar worker("INKVEIL_WORKER", "/nonexistent/worker");
  EXPECT_THROW(run({a}), redact::Error);
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(fs::exists(dir.file("a_CONFIDENTIAL.pdf")));
}

TEST(Diagnostic, LastLineNamesKindAndMessage) {
  const struct {
    // Held as exception_ptr so that exceptions of different types fit in one table and keep their
    // own type when rethrown.
    std::exception_ptr failure;
    const char* last_line;
  } cases[] = {
      {std::make_exception_ptr(redact::TermsFileError("cannot read stoplist x: bad")),
       "TermsFileError: cannot read stoplist x: bad"},
      {std::make_exception_ptr(redact::PdfError("cannot open")), "PdfError: cannot open"},
      {std::make_exception_ptr(inkveil::SettingsTypeError("no text")), "TypeError: no text"},
      {std::make_exception_ptr(std::runtime_error("plain")), "Error: plain"},
      {std::make_exception_ptr(
           std::filesystem::filesystem_error("cannot create file", std::error_code())),
       "OSError: "},
  };
  for (const auto& c : cases) {
    try {
      std::rethrow_exception(c.failure);
    } catch (const std::exception& e) {
      // The exception is caught by its base class, as a general handler would do, so diagnostic
      // has to find the kind from the object itself.
      const std::string text = inkveil::diagnostic(e);
      ASSERT_TRUE(text.ends_with(inkveil::LINE_END)) << text;
      // Drops the closing line end, then takes what follows the last remaining newline: from
      // "somewhere\nPdfError: cannot open" that is "PdfError: cannot open".
      const std::string body = text.substr(0, text.size() - std::string(inkveil::LINE_END).size());
      const std::string last = body.substr(body.rfind('\n') + 1);
      // Only the start is compared, because the text of a filesystem_error differs between
      // standard libraries.
      EXPECT_TRUE(last.starts_with(c.last_line)) << text;
      EXPECT_NE(body.find('\n'), std::string::npos) << "a line saying where: " << text;
    }
  }
}

}  // namespace

// Each file of a batch in a worker process: the same results as in this process, and a crash or
// a hang costs that file only.
#include "redact_pdf/worker_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/library.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// Only these three options leave their defaults. The label is optional, so a caller can give an
// empty label, as the "_mask" case does, or none at all, as the "_C" case does.
redact::JobOptions strip_suffix_label(std::string strip, std::string suffix,
                                      std::optional<std::string> label) {
  redact::JobOptions o;
  o.strip = std::move(strip);
  o.suffix = std::move(suffix);
  o.label = std::move(label);
  return o;
}

// The second line of text puts ACME on every sheet whatever the words are, so the case worded
// "nothing here" still has a term to find.
void write_drawing(const std::string& path, const std::string& words) {
  fixture::PdfBuilder pdf;
  fixture::Page& page = pdf.add_page(842, 595);
  page.content = fixture::text(72, 500, 12, words) + fixture::text(72, 450, 12, "ACME again") +
                 fixture::rect_stroke(760, 20, 60, 555);
  pdf.save(path);
}

// The names in a folder that start with a dot: temporary copies left behind.
std::vector<std::string> hidden_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

// A file that cannot be opened reads as an empty string, not as an error. The tests that poll for
// a worker's pid file, or look into /proc for a process that may be gone, rely on this.
std::string read_if_any(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A newline ends a line and does not start another, so "a\n\nb\n" gives "a", "" and "b", with no
// empty line at the end. Text without a final newline keeps its last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    // Without a newline ahead, end is npos and end - at is still at least what remains, so substr
    // takes the rest of the text.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Runs each case twice on the same source, first in this process and then in a worker, and
// compares the two runs with each other. No wording of a failure is written down here: whatever
// the first run says is what the second has to say.
TEST(WorkerProcess, ResultsAndFailuresAreThoseOfTheRunInThisProcess) {
  const std::vector<std::string> terms = {"Site 7", "ACME", "Northfield", "wing"};
  const struct {
    const char* name;
    std::string file;
    std::string words;
    redact::JobOptions options;
  } cases[] = {
      {"hits of several terms", "plan.pdf", "Northfield: ACME plan of the north wing, Site 7", {}},
      {"a name that is not UTF-8", "pl\xe9n \xff.pdf", "ACME", {}},
      {"a name in another script", "Привет мир.pdf", "nothing here", {}},
      {"strip, suffix and label given", "sheet.pdf", "Site 7",
       strip_suffix_label("0.90", "_mask", "")},
      {"a strip mode that is no number", "bad mode.pdf", "ACME",
       strip_suffix_label("wide", "_C", {})},
      {"no PDF at all", "notpdf.pdf", "", {}},
      {"no such file", "gone.pdf", "", {}},
  };
  const redact::WorkerProgram worker = redact::find_worker_program();
  redact::Library library;
  redact::Context context(library);
  for (const auto& c : cases) {
    fixture::TempDir dir;
    const std::string src = dir.file(c.file);
    // The last two cases have no words, so write_drawing leaves them alone: notpdf.pdf keeps its
    // plain text and gone.pdf is never created.
    if (c.file == "notpdf.pdf") fixture::write_file(src, "this is not a PDF\n");
    if (!c.words.empty()) write_drawing(src, c.words);

    // Each run fills either its result or its failure text. Two failed runs leave both results
    // empty, which compare equal, so it is the failure texts that tell such runs apart.
    std::optional<redact::Result> here, there;
    std::string here_failure, there_failure;
    try {
      here = redact::redact_file(src, c.options, terms, context);
    } catch (const std::exception& e) {
      here_failure = redact::failure_kind(e) + ": " + e.what();
    }
    // The copy of the first run has to go before the worker starts. Otherwise the check that the
    // copy exists would pass on the old one even if the worker wrote nothing.
    const std::string dst = redact::output_path(src, c.options.suffix);
    std::error_code ignored;
    fs::remove(dst, ignored);
    try {
      there = redact::redact_file_in_worker(src, c.options, terms, worker);
    } catch (const redact::Error& e) {
      // Only redact::Error is caught here, while the run above takes any std::exception and names
      // its kind through failure_kind. A worker run that throws another type fails the test.
      there_failure = std::string(e.kind()) + ": " + e.what();
    }
    EXPECT_EQ(there, here) << c.name;
    EXPECT_EQ(there_failure, here_failure) << c.name;
    // The copy is there exactly when the run in this process succeeded, so a failed worker run has
    // to leave none under the output name.
    EXPECT_EQ(fs::exists(dst), here.has_value()) << c.name;
    if (here) {
      EXPECT_TRUE(fixture::qpdf_check(dst)) << c.name;
    }
    EXPECT_TRUE(hidden_files(dir.path()).empty()) << c.name;
  }
}

// A drawing of `pages` sheets, each with a term.
void write_sheets(const std::string& path, int pages) {
  fixture::PdfBuilder pdf;
  for (int i = 0; i < pages; ++i)
    pdf.add_page(842, 595).content = fixture::text(72, 500, 12, "ACME sheet " + std::to_string(i));
  pdf.save(path);
}

using Steps = std::vector<std::pair<int, int>>;

// Both ends are included: steps_from(2, 9) is (2, 9), (3, 9) and so on to (9, 9), eight steps.
Steps steps_from(int first, int total) {
  Steps steps;
  for (int done = first; done <= total; ++done) steps.emplace_back(done, total);
  return steps;
}

// Each page planned, each page of the copy written and each checked is one step, heard on the calling thread
// while the worker runs; garbled lines before them cost at most the step they run into.
TEST(WorkerProcess, TheStepsOfTheFileAreHeardAndNeverSpoilTheResult) {
  const struct {
    const char* name;
    const char* noise_on;
    // Three sheets make 3 planned + 3 written + 3 checked = 9 steps. With the garbled lines the
    // list starts at 2, because the first step is the one they run into.
    Steps steps;
  } cases[] = {
      {"the worker's own lines", "", steps_from(1, 9)},
      {"garbled lines before them", "sheets.pdf", steps_from(2, 9)},
  };
  // The variable matters only while the program is looked up, since the WorkerProgram carries the
  // path from then on. It is unset at once so that later tests in this process find the ordinary
  // worker.
  setenv(redact::WORKER_PROGRAM_VARIABLE, FAULTY_WORKER_EXE, 1);
  const redact::WorkerProgram worker = redact::find_worker_program();
  unsetenv(redact::WORKER_PROGRAM_VARIABLE);
  for (const auto& c : cases) {
    fixture::TempDir dir;
    const std::string src = dir.file("sheets.pdf");
    write_sheets(src, 3);
    // The run to compare with: no noise and nobody listening. It uses the same source in the same
    // folder, so the whole results can be compared.
    const redact::Result quiet = redact::redact_file_in_worker(src, {}, {"ACME"}, worker);
    setenv("INKVEIL_FAULTY_WORKER_NOISE_ON", c.noise_on, 1);
    Steps heard;
    // Neither this flag nor the list of steps has a lock. That fits what is tested here: the calls
    // are to come on the thread that waits in redact_file_in_worker.
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    const redact::Result result =
        redact::redact_file_in_worker(src, {}, {"ACME"}, worker, [&](int done, int total) {
          heard.emplace_back(done, total);
          elsewhere = elsewhere || std::this_thread::get_id() != caller;
        });
    unsetenv("INKVEIL_FAULTY_WORKER_NOISE_ON");
    EXPECT_EQ(result, quiet) << c.name;
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_EQ(heard, c.steps) << c.name;
    EXPECT_FALSE(elsewhere) << c.name;
  }
}

// A report that fails (a window that is gone) ends the worker; the copy it had written by
// then, not yet handed to anyone, does not stay under the output name.
TEST(WorkerProcess, AReportThatThrowsEndsTheWorkerAndLeavesNoCopy) {
  const redact::WorkerProgram worker = redact::find_worker_program();
  // Three sheets report nine steps, so 1 fails on the very first report and 6 when more than half
  // of the work is done.
  for (const int fail_at : {1, 6}) {
    fixture::TempDir dir;
    const std::string src = dir.file("sheets.pdf");
    write_sheets(src, 3);
    const auto fail = [fail_at](int done, int) {
      if (done == fail_at) throw std::runtime_error("nobody listens");
    };
    EXPECT_THROW(redact::redact_file_in_worker(src, {}, {"ACME"}, worker, fail), std::runtime_error)
        << fail_at;
    // This is the name the default options give the copy of sheets.pdf.
    EXPECT_FALSE(fs::exists(dir.file("sheets_CONFIDENTIAL.pdf"))) << fail_at;
    EXPECT_TRUE(hidden_files(dir.path()).empty()) << fail_at;
  }
}

// A stop, asked for before the worker starts or while it hangs in the middle of writing its copy,
// ends the worker at once: nothing it wrote stays, and an earlier copy under the name is left.
TEST(WorkerProcess, AStopEndsTheWorkerAndKeepsNothingItWrote) {
  setenv(redact::WORKER_PROGRAM_VARIABLE, FAULTY_WORKER_EXE, 1);
  const redact::WorkerProgram worker = redact::find_worker_program();
  unsetenv(redact::WORKER_PROGRAM_VARIABLE);
  for (const bool stop_first : {true, false}) {
    fixture::TempDir dir;
    const std::string src = dir.file("sheets.pdf");
    write_sheets(src, 2);
    // The old copy has a text of its own, so reading it back later shows whether the worker's copy
    // ever took its place.
    fixture::write_file(dir.file("sheets_CONFIDENTIAL.pdf"), "an earlier copy");
    const std::string pid_file = dir.file("worker.pid");
    setenv("INKVEIL_FAULTY_WORKER_HANG_ON", "sheets.pdf", 1);
    // The pid file tells the test that the worker has reached the point where it hangs, and which
    // process to look for afterwards.
    setenv("INKVEIL_FAULTY_WORKER_PID_FILE", pid_file.c_str(), 1);
    std::stop_source stop;
    if (stop_first) stop.request_stop();
    // The stop has to come from a second thread because redact_file_in_worker blocks this one. The
    // thread waits for the newline that ends the pid, at most 3000 times 10 ms, or 30 seconds, and
    // then asks for the stop in any case, so a worker that never hangs cannot block the wait for
    // good. With stop_first the loop ends at once and the second request changes nothing.
    std::thread stopper([&] {
      for (int i = 0; i < 3000 && !stop_first && !read_if_any(pid_file).ends_with("\n"); ++i)
        usleep(10000);
      stop.request_stop();
    });
    EXPECT_THROW(redact::redact_file_in_worker(src, {}, {"ACME"}, worker, {}, stop.get_token()),
                 redact::Stopped)
        << stop_first;
    // The thread uses stop and pid_file by reference, so it has to end before they go out of
    // scope; destroying a thread that was not joined would also end the whole test program.
    stopper.join();
    unsetenv("INKVEIL_FAULTY_WORKER_HANG_ON");
    unsetenv("INKVEIL_FAULTY_WORKER_PID_FILE");
    EXPECT_TRUE(hidden_files(dir.path()).empty()) << stop_first;
    EXPECT_EQ(fixture::read_file(dir.file("sheets_CONFIDENTIAL.pdf")), "an earlier copy");
    // The worker was reaped before the call returned.
    if (const pid_t pid = std::atoi(read_if_any(pid_file).c_str()); pid > 0) {
      // Signal 0 sends nothing and only asks whether the process exists. A zombie would still
      // count as existing, so ESRCH shows that the worker was waited for and not merely killed.
      EXPECT_EQ(kill(pid, 0), -1) << stop_first;
      EXPECT_EQ(errno, ESRCH) << stop_first;
    } else {
      // No pid is right only when the stop came first, as the worker then need not have got as far
      // as hanging.
      EXPECT_TRUE(stop_first) << "the worker never started hanging";
    }
  }
}

// With one job and with several, every file's steps reach its own index, one call at a time.
TEST(WorkerProcess, ARunReportsTheStepsOfEachFileByItsPlace) {
  const redact::WorkerProgram worker = redact::find_worker_program();
  for (const int jobs : {1, 3}) {
    fixture::TempDir dir;
    std::vector<std::string> files;
    // The files have 1, 2 and 3 pages and so 3, 6 and 9 steps. A step that reaches the wrong index
    // shows up by its total.
    for (int pages = 1; pages <= 3; ++pages) {
      files.push_back(dir.file("set" + std::to_string(pages) + ".pdf"));
      write_sheets(files.back(), pages);
    }
    std::vector<Steps> heard(files.size());
    // Counts the progress calls under way. A call alone makes it 1 and takes it back at its end; a
    // second one arriving in between makes it 2, which marks an overlap.
    std::atomic<int> inside{0};
    bool overlapped = false;
    size_t reported = 0;
    redact::run_jobs(redact::files_run(files, {}, {"ACME"}, worker, jobs),
                     [&](const redact::JobEvent& event) {
                       if (event.kind == redact::JobEvent::Kind::reported) {
                         EXPECT_TRUE(event.result && event.result->ok);
                         ++reported;
                       }
                       if (event.kind != redact::JobEvent::Kind::progress) return;
                       overlapped = overlapped || ++inside > 1;
                       // The checked access throws on an index outside the list of files, where a
                       // plain one would write past its end.
                       heard.at(event.index).emplace_back(event.done, event.total);
                       --inside;
                     });
    EXPECT_EQ(reported, files.size()) << jobs;
    EXPECT_FALSE(overlapped) << jobs;
    for (int pages = 1; pages <= 3; ++pages)
      EXPECT_EQ(heard[static_cast<size_t>(pages - 1)], steps_from(1, 3 * pages))
          << jobs << " jobs, " << pages << " pages";
  }
}

TEST(WorkerProcess, MissingWorkerProgramIsAClearError) {
  setenv(redact::WORKER_PROGRAM_VARIABLE, "/nonexistent/redact_pdf_worker", 1);
  try {
    redact::find_worker_program();
    ADD_FAILURE() << "no error";
  } catch (const redact::Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/redact_pdf_worker"), std::string::npos)
        << e.what();
  }
  // Reached after the expected error as well, since the catch above ends here. Left set, the
  // variable would send later tests to a program that does not exist.
  unsetenv(redact::WORKER_PROGRAM_VARIABLE);
}

// For each value either the limit is read as expected or the lookup throws. An empty value counts
// as not given and leaves the limit at 600 seconds.
TEST(WorkerProcess, TimeLimitFromTheEnvironmentIsAWholeNumberOfSeconds) {
  const struct {
    const char* value;
    std::optional<long> seconds;  // nothing: refused
  } cases[] = {{"", 600}, {"7", 7}, {"0", {}}, {"-3", {}}, {"2.5", {}}, {"ten", {}}, {"5s", {}}};
  for (const auto& c : cases) {
    setenv(redact::FILE_TIME_LIMIT_VARIABLE, c.value, 1);
    try {
      const redact::WorkerProgram worker = redact::find_worker_program();
      // A value that should be refused but is accepted fails here, because a number never equals
      // an empty optional.
      EXPECT_EQ(std::optional<long>(worker.time_limit.count()), c.seconds) << c.value;
      // A limit given by the caller wins over the environment: with "7" in the variable and 3
      // passed in, the limit is 3.
      EXPECT_EQ(redact::find_worker_program(std::chrono::seconds(3)).time_limit.count(), 3);
    } catch (const redact::Error& e) {
      EXPECT_FALSE(c.seconds) << c.value << ": " << e.what();
    }
  }
  unsetenv(redact::FILE_TIME_LIMIT_VARIABLE);
}

struct Outcome {
  std::string out, err;
  int status = -1;
};

// The command line over a.pdf, b.pdf, bad.pdf, c.pdf, d.pdf, with the faulty worker when
// `env` names what it does to bad.pdf.
Outcome run_cli(const fs::path& dir, const std::string& env, const std::vector<std::string>& args) {
  // Running inside the folder keeps the names in the output bare, so runs in different folders can
  // be compared line by line. env goes in unquoted because it may hold several assignments, or
  // none.
  std::string command = "cd " + fixture::shell_quote(dir.string()) + " && env " + env + " " +
                        fixture::shell_quote(REDACT_PDF_EXE) +
                        " --terms-file '' --terms 'ACME' --ocr off";
  // Quoting keeps an empty argument as an argument of its own, which the test of --time-limit ""
  // needs.
  for (const auto& arg : args) command += " " + fixture::shell_quote(arg);
  // The order of the files is fixed, with bad.pdf third, and the tests find its lines by that
  // place. Errors go to a file so that they do not mix with the report.
  command += " a.pdf b.pdf bad.pdf c.pdf d.pdf 2>" + fixture::shell_quote((dir / "err").string());
  Outcome r;
  r.out = fixture::run_command(command, &r.status);
  r.err = fixture::read_file((dir / "err").string());
  fs::remove(dir / "err");
  return r;
}

// Each sheet carries its own name in its text, so comparing the text of two copies also shows
// whether they come from the same drawing.
void write_batch(const fs::path& dir) {
  for (const char* name : {"a", "b", "bad", "c", "d"})
    write_drawing((dir / (std::string(name) + ".pdf")).string(), std::string("ACME sheet ") + name);
}

class CliWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running at all.
    if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
    if (!fixture::have_program("pdftotext") || !fixture::have_program("qpdf"))
      GTEST_SKIP() << "pdftotext or qpdf missing";
  }
};

// A clean run in one folder gives the expected report. Each fault then runs in a fresh folder,
// with one job and with four, and only the lines of bad.pdf may differ from the clean report.
TEST_F(CliWorkerTest, ACrashOrAHangCostsThatFileOnly) {
  const std::string faulty = std::string("INKVEIL_WORKER=") + FAULTY_WORKER_EXE;
  const struct {
    const char* name;
    std::string env;
    std::string reason;
  } faults[] = {
      {"crash while saving", "INKVEIL_FAULTY_WORKER_CRASH_ON=bad.pdf",
       "the PDF library crashed on this file (signal 11)"},
      {"crash after the copy took its name", "INKVEIL_FAULTY_WORKER_CRASH_AFTER_SAVE_ON=bad.pdf",
       "the PDF library crashed on this file (signal 11)"},
      {"hang while saving", "INKVEIL_FAULTY_WORKER_HANG_ON=bad.pdf",
       "the PDF library made no progress on this file for 10 seconds"},
  };
  fixture::TempDir reference;
  write_batch(reference.path());
  const Outcome clean = run_cli(reference.path(), "", {});
  ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
  std::vector<std::string> expected = lines_of(clean.out);
  // Two lines for each of five files. bad.pdf is the third, so its lines are at 2 * 2 = 4 and 5,
  // the two replaced below.
  ASSERT_EQ(expected.size(), 10u) << clean.out;
  ASSERT_TRUE(expected[4].starts_with("bad_CONFIDENTIAL.pdf  strip[")) << clean.out;

  // The time limit leaves the small good files ample time, also in a sanitizer build under load.
  for (const char* jobs : {"1", "4"}) {
    for (const auto& fault : faults) {
      const std::string what = std::string(fault.name) + ", -j " + jobs;
      fixture::TempDir dir;
      write_batch(dir.path());
      const Outcome r =
          run_cli(dir.path(), faulty + " " + fault.env, {"-j", jobs, "--time-limit", "10"});
      // The other eight lines have to match the clean run in wording and in order, also with four
      // jobs, where files may finish out of turn.
      std::vector<std::string> want = expected;
      want[4] = "bad.pdf  strip[-]  hits: -";
      want[5] = "   VERIFY FAIL(ERROR: " + fault.reason + ")";
      EXPECT_EQ(lines_of(r.out), want) << what;
      EXPECT_EQ(r.status, 2) << what;
      EXPECT_EQ(r.err, "") << what;
      // This matters most for the crash after saving: the copy already had its final name and
      // still has to go, since the run reports the file as failed.
      EXPECT_FALSE(fs::exists(dir.path() / "bad_CONFIDENTIAL.pdf")) << what;
      EXPECT_TRUE(hidden_files(dir.path()).empty()) << what;
      for (const char* name : {"a", "b", "c", "d"}) {
        const std::string copy = dir.file(std::string(name) + "_CONFIDENTIAL.pdf");
        EXPECT_TRUE(fixture::qpdf_check(copy)) << what << ": " << name;
        EXPECT_EQ(fixture::pdftotext(copy),
                  fixture::pdftotext(reference.file(std::string(name) + "_CONFIDENTIAL.pdf")))
            << what << ": " << name;
      }
    }
  }
}

TEST_F(CliWorkerTest, ACrashLeavesTheCopiesAlreadyThereAlone) {
  fixture::TempDir dir;
  write_batch(dir.path());
  // A copy of bad.pdf from an earlier run, and a temporary file another save is writing.
  fixture::write_file(dir.file("bad_CONFIDENTIAL.pdf"), "an earlier copy");
  // The name has the form of a temporary copy of the same output, but this run did not make it.
  // Clearing up by pattern instead of by the worker's own file would delete it.
  fixture::write_file(dir.file(".bad_CONFIDENTIAL.pdf.Ab12Cd"), "another save");
  const Outcome r = run_cli(dir.path(),
                            std::string("INKVEIL_WORKER=") + FAULTY_WORKER_EXE +
                                " INKVEIL_FAULTY_WORKER_CRASH_ON=bad.pdf",
                            {});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_EQ(fixture::read_file(dir.file("bad_CONFIDENTIAL.pdf")), "an earlier copy");
  // The exact list checks both sides: the crashed worker's own temporary file is gone and the
  // other one is still there.
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{".bad_CONFIDENTIAL.pdf.Ab12Cd"});
}

TEST_F(CliWorkerTest, TimeLimitOptionTakesWholeSecondsOnly) {
  fixture::TempDir dir;
  write_batch(dir.path());
  // Status 2, an empty report and no copy of even the first file together show that the option is
  // refused before any work starts.
  for (const char* bad : {"0", "-1", "x", "1.5", ""}) {
    const Outcome r = run_cli(dir.path(), "", {"--time-limit", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_FALSE(fs::exists(dir.path() / "a_CONFIDENTIAL.pdf")) << bad;
  }
  // The same folder with a good value succeeds, so the failures above come from the value and not
  // from the batch.
  const Outcome r = run_cli(dir.path(), "", {"--time-limit", "60"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// A process that ends during a batch, as a closed window or a killed command does, takes its
// worker with it: no worker goes on writing a copy nobody waits for.
TEST_F(CliWorkerTest, AWorkerDoesNotOutliveItsBatch) {
  fixture::TempDir dir;
  write_batch(dir.path());
  const std::string pid_file = dir.file("worker.pid");
  // The shell leaves the job in the background and prints its process id. That is all that reaches
  // standard output, because the job's own output goes to /dev/null.
  const std::string started = fixture::run_command(
      "cd " + fixture::shell_quote(dir.path().string()) +
      " && env INKVEIL_WORKER=" + fixture::shell_quote(FAULTY_WORKER_EXE) +
      " INKVEIL_FAULTY_WORKER_HANG_ON=a.pdf INKVEIL_FAULTY_WORKER_PID_FILE=" +
      fixture::shell_quote(pid_file) + " " + fixture::shell_quote(REDACT_PDF_EXE) +
      " --terms ACME a.pdf >/dev/null 2>&1 & echo $!");
  const pid_t batch = std::atoi(started.c_str());
  ASSERT_GT(batch, 0) << started;
  // Tries for up to 30 seconds, 3000 times 10 ms, and asks once more at the end, so the answer is
  // the state when the waiting stops.
  const auto wait_for = [](const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) usleep(10000);
    return done();
  };
  // The newline shows that the whole id has been written; an id read halfway could name some other
  // process.
  ASSERT_TRUE(wait_for([&] { return read_if_any(pid_file).ends_with("\n"); }));
  const pid_t worker = std::atoi(read_if_any(pid_file).c_str());
  ASSERT_GT(worker, 0);
  // SIGKILL cannot be caught, so the batch has no chance to end its worker on the way out. The
  // worker has to end all the same.
  kill(batch, SIGKILL);
  // Ended, or only a zombie left for whoever adopted it.
  const auto gone = [worker] {
    const std::string stat = read_if_any("/proc/" + std::to_string(worker) + "/stat");
    // In /proc the program's name stands in parentheses and may itself contain spaces or a
    // parenthesis, so the last one is taken. The state letter follows after a space: in "1234
    // (name) Z 1" it is two places on from the parenthesis. No file at all means the process is
    // gone.
    const size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && stat.substr(paren + 2, 1) == "Z");
  };
  EXPECT_TRUE(wait_for(gone)) << "worker " << worker << " still runs";
  // A worker that failed the test is still hanging and would outlive the test program, so it is
  // ended here.
  if (!gone()) kill(worker, SIGKILL);
}

TEST_F(CliWorkerTest, WithoutItsWorkerProgramTheRunEndsAtOnce) {
  fixture::TempDir dir;
  write_batch(dir.path());
  const Outcome r = run_cli(dir.path(), "INKVEIL_WORKER=/nonexistent/worker", {});
  // Status 1 means that the run itself could not start. A batch in which single files fail ends
  // with 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("Error: the worker program /nonexistent/worker is missing"))
      << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "a_CONFIDENTIAL.pdf"));
}

// The batch starts each file's worker with the text reader's thread limit already in its
// environment, so that the worker need not start itself a second time to set it.
TEST(WorkerStart, EachWorkerStartsWithTheReadersThreadLimit) {
  if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
  // The real worker's path is looked up before the batch is pointed at the wrapper, which hands
  // over to it.
  const std::string worker = redact::find_worker_program().path;
  const struct {
    const char* name;
    // These go to the env command as they are. "-u" removes the variable, so the first case holds
    // even if whoever started the tests had it set.
    std::string ours;  // the batch's own environment
    std::string worker_sees;
  } cases[] = {
      {"unset in the batch", "-u OMP_THREAD_LIMIT", "1"},
      {"chosen by the user", "OMP_THREAD_LIMIT=3", "3"},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    // Notes the variable as the worker starts, before any of its libraries load.
    const std::string starts = dir.file("starts"), wrapper = dir.file("worker.sh");
    // The shell writes "unset" if the variable is missing and appends one line for each start.
    // exec then turns the same process into the real worker, so the batch deals with the process
    // it started.
    fixture::write_file(wrapper, "#!/bin/sh\necho \"${OMP_THREAD_LIMIT-unset}\" >> " +
                                     fixture::shell_quote(starts) + "\nexec " +
                                     fixture::shell_quote(worker) + "\n");
    // The batch runs the wrapper as a program, which needs the execute permission.
    chmod(wrapper.c_str(), 0755);
    for (const char* name : {"a.pdf", "b.pdf"}) {
      fixture::PdfBuilder pdf;
      pdf.add_page(842, 595).content = fixture::text(72, 500, 12, "ACME sheet");
      pdf.save(dir.file(name));
    }
    int status = -1;
    fixture::run_command("cd " + fixture::shell_quote(dir.path().string()) + " && env " + c.ours +
                             " " + redact::WORKER_PROGRAM_VARIABLE + "=" +
                             fixture::shell_quote(wrapper) + " " +
                             fixture::shell_quote(REDACT_PDF_EXE) +
                             " --terms-file '' --terms ACME --ocr off a.pdf b.pdf 2>&1",
                         &status);
    EXPECT_EQ(status, 0) << c.name;
    // Two files mean two starts, so exactly two lines are expected, each with the same value. A
    // limit set by the user is passed on and not replaced by 1.
    EXPECT_EQ(lines_of(fixture::read_file(starts)), std::vector<std::string>(2, c.worker_sees))
        << c.name;
  }
}

}  // namespace

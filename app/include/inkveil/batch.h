#pragma once
#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "redact_pdf/errors.h"
#include "redact_pdf/job_options.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/library.h"
#include "redact_pdf/result.h"

namespace inkveil {

// The engine and its PDF library, brought in at the first call.
redact::Library& engine();

// A settings value of the wrong type where a file's job needs a text.
class SettingsTypeError : public redact::Error {
 public:
  using redact::Error::Error;
  const char* kind() const noexcept override { return "TypeError"; }
};

// Job options of the application: the strip mode, the suffix from the settings, the stoplist.
// Throws SettingsTypeError when the settings hold a suffix that is not text.
redact::JobOptions Args(const std::string& strip);

// The suffix the next job's copies get, to tell copies from sources by: the settings', or the
// default when they hold none or one that is not text (each file then fails on its own).
std::string job_suffix();

using redact::error_record;

using ProgressCallback = std::function<void(int done, int total)>;

// While the file at `index` of the batch is redacted: done of its total steps (each page planned,
// each page of the copy checked). Called on the batch's thread.
using StepCallback = std::function<void(int index, int done, int total)>;

// The record of the file at `index` of the batch, as soon as that file is done. Called on the
// batch's thread.
using RecordCallback = std::function<void(int index, const redact::Result& record)>;

// What the window chooses for the files of a batch besides the strip mode.
struct BatchChoices {
  bool ocr = true;
  redact::ImageHandling images = redact::ImageHandling::Remove;
};

// The terms a batch of this strip mode masks, read from the stoplist (made first when missing).
// Throws when the stoplist cannot be read.
std::vector<std::string> batch_terms(const std::string& strip);

// The pattern terms a batch masks, read from patterns.txt beside the stoplist (none when it is
// absent). Throws PatternError for a refused pattern.
std::vector<std::string> batch_patterns();

// One file's job options within a batch: Args with the window's choices, the file's threads and
// the batch's patterns.
redact::JobOptions file_options(const std::string& strip, const BatchChoices& choices, int threads,
                                const std::vector<std::string>& patterns);

// One batch over named sources, as the window's and the self-test's: the terms and the patterns
// read once, each file with Args and `choices` (the suffix read anew for each), `threads` in all.
// Every event of the run reaches `events` (redact::run_jobs), each record with its patterns
// named. A failure before the first file, or what `events` throws on the calling thread, fails
// the batch.
void run_batch(const std::vector<redact::Source>& sources, const std::string& strip,
               const BatchChoices& choices, int threads, std::stop_token stop,
               const redact::JobEvents& events);

// One batch over `threads` threads in all: several files at once, each in a worker process of
// its own, records in the order of the files; a file that fails gets its error record and the
// batch goes on. progress_cb hears (0, n) first, then (k, n) once the first k files are done, in
// order, and (n, n) last. A failure
// before the first file (or in progress_cb or step_cb) propagates. A stop requested through
// `stop` ends the batch early: the file under way is abandoned, with nothing of it left under or
// beside its output name, no later file is started, and only the records of the files finished
// before are returned. `record_cb` hears of each record as its file is done; what it throws
// fails the batch.
std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip, const BatchChoices& choices,
                                       const ProgressCallback& progress_cb,
                                       const StepCallback& step_cb, int threads = 1,
                                       std::stop_token stop = {},
                                       const RecordCallback& record_cb = {});
// The same with the engine's own choices and no steps.
std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip,
                                       const ProgressCallback& progress_cb, int threads = 1);

// Runs one batch in strip mode "auto" over the PDFs the paths name (folders as the command
// line takes them) and writes the report; returns 0 or 2. Throws when the report cannot be
// written.
int selftest(const std::vector<std::string>& paths, bool recursive = false);

// The self-test's report file: inkveil_selftest.txt in TEMP, or in the working directory.
std::string selftest_report_path();

// The diagnostic text for a failure: where it arose, then a last line "Kind: message",
// each line ended by the platform's line end.
std::string diagnostic(const std::exception& e, const std::string& where = "the batch runner");

}  // namespace inkveil

#include "inkveil/batch.h"

#include <exception>
#include <map>

#include "inkveil/app_info.h"
#include "inkveil/pattern_names.h"
#include "inkveil/settings.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/terms.h"
#include "redact_pdf/thread_budget.h"
#include "redact_pdf/worker_process.h"

namespace inkveil {

redact::Library& engine() {
  // A failed start throws out of this call and is tried again by the next one.
  static redact::Library library;
  return library;
}

redact::JobOptions Args(const std::string& strip) {
  redact::JobOptions options;
  options.strip = strip;
  const Settings settings = load_config();
  if (const auto suffix = settings.find("suffix"); suffix != settings.end()) {
    if (!suffix->is_string()) {
      throw SettingsTypeError("the settings value suffix is not text: " + suffix->dump());
    }
    options.suffix = suffix->get<std::string>();
  }
  options.terms_file = STOPLIST_PATH();
  return options;
}

std::string job_suffix() {
  try {
    return Args("auto").suffix;
  } catch (const SettingsTypeError&) {
    return redact::JobOptions().suffix;
  }
}

std::vector<std::string> batch_terms(const std::string& strip) {
  ensure_stoplist();
  // The term list reads only the stoplist fields, so a bad suffix fails each file instead.
  redact::JobOptions term_options;
  term_options.strip = strip;
  term_options.terms_file = STOPLIST_PATH();
  return redact::load_terms(term_options);
}

std::vector<std::string> batch_patterns() { return redact::load_patterns(PATTERNS_PATH()); }

redact::JobOptions file_options(const std::string& strip, const BatchChoices& choices, int threads,
                                const std::vector<std::string>& patterns) {
  redact::JobOptions options = Args(strip);
  options.ocr = choices.ocr;
  options.images = choices.images;
  options.threads = threads;
  options.patterns = patterns;
  return options;
}

std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip, const BatchChoices& choices,
                                       const ProgressCallback& progress_cb,
                                       const StepCallback& step_cb, int threads,
                                       std::stop_token stop, const RecordCallback& record_cb) {
  const std::vector<std::string> terms = batch_terms(strip);
  // Read and checked once, like the terms: a refused pattern fails the batch before any file.
  const std::vector<std::string> patterns = batch_patterns();
  // Hits and leaks of a pattern are said by its name, where the list gives it one.
  const std::map<std::string, std::string> names = batch_pattern_names();
  // Each file in a process of its own: a crash or a hang of the PDF library costs that file.
  const redact::WorkerProgram worker = redact::find_worker_program();

  const int total = static_cast<int>(files.size());
  std::vector<redact::Result> results;
  results.reserve(files.size());
  for (int i = 0; i < total; ++i) {
    if (stop.stop_requested()) return results;
    if (progress_cb) progress_cb(i, total);
    const std::string& src = files[static_cast<size_t>(i)];
    // A failing step report fails the batch, as a failing progress report does, not the file.
    std::exception_ptr step_failure;
    redact::ProgressReport steps;
    if (step_cb)
      steps = [&](int done, int steps_total) {
        try {
          step_cb(i, done, steps_total);
        } catch (...) {
          step_failure = std::current_exception();
          throw;
        }
      };
    try {
      // One file at a time: each gets the whole budget, as the command line's would.
      const redact::JobOptions options =
          file_options(strip, choices, redact::threads_for_file(threads, 1), patterns);
      results.push_back(redact::redact_file_in_worker(src, options, terms, worker, steps, stop));
    } catch (const redact::Stopped&) {
      return results;
    } catch (const std::exception& e) {
      if (step_failure) std::rethrow_exception(step_failure);
      results.push_back(error_record(src, e.what()));
    }
    name_patterns(results.back(), names);
    if (record_cb) record_cb(i, results.back());
  }
  if (progress_cb) progress_cb(total, total);
  return results;
}

std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip,
                                       const ProgressCallback& progress_cb, int threads) {
  return run_engine(files, strip, BatchChoices{}, progress_cb, {}, threads);
}

}  // namespace inkveil

#include "inkveil/batch.h"

#include <exception>
#include <map>
#include <mutex>

#include "inkveil/app_info.h"
#include "inkveil/pattern_names.h"
#include "inkveil/settings.h"
#include "redact_pdf/jobs.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/terms.h"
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

void run_batch(const std::vector<redact::Source>& sources, const std::string& strip,
               const BatchChoices& choices, int threads, std::stop_token stop,
               const redact::JobEvents& events) {
  redact::JobRun job;
  job.terms = batch_terms(strip);
  // Read and checked once, like the terms: a refused pattern fails the batch before any file.
  const std::vector<std::string> patterns = batch_patterns();
  // Hits and leaks of a pattern are said by its name, where the list gives it one.
  const std::map<std::string, std::string> names = batch_pattern_names();
  // Each file in a process of its own: a crash or a hang of the PDF library costs that file.
  job.worker = redact::find_worker_program();
  job.sources = sources;
  // A file named that is not there fails as any other, saying why the library could not open it.
  job.report_gone = false;
  job.options_of = [&](std::size_t) { return file_options(strip, choices, 1, patterns); };
  job.jobs = threads;
  job.stop = stop;
  std::vector<redact::Result> named(sources.size());  // each record with its patterns named
  redact::run_jobs(job, [&](const redact::JobEvent& event) {
    if (!event.result) {  // no file's record
      events(event);
      return;
    }
    redact::Result& record = named[event.index];
    if (event.kind == redact::JobEvent::Kind::finished) {
      record = *event.result;
      name_patterns(record, names);
    }
    redact::JobEvent told = event;
    told.result = &record;
    events(told);
  });
}

std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip, const BatchChoices& choices,
                                       const ProgressCallback& progress_cb,
                                       const StepCallback& step_cb, int threads,
                                       std::stop_token stop, const RecordCallback& record_cb) {
  const int total = static_cast<int>(files.size());
  // A failing step or record report fails the batch, as a failing progress report does, not
  // the file it came with: it is rethrown on the batch's thread.
  std::mutex failure_mutex;  // the reports come on the run's threads
  std::exception_ptr report_failure;
  const auto guarded = [&](const auto& report) {
    try {
      report();
    } catch (...) {
      const std::lock_guard lock(failure_mutex);
      if (!report_failure) report_failure = std::current_exception();
      throw;
    }
  };
  const auto rethrow_report_failure = [&] {
    const std::lock_guard lock(failure_mutex);
    if (report_failure) std::rethrow_exception(report_failure);
  };
  std::vector<redact::Result> results;
  results.reserve(files.size());
  const auto heard = [&](const redact::JobEvent& event) {
    const int index = static_cast<int>(event.index);
    switch (event.kind) {
      case redact::JobEvent::Kind::started:
        if (progress_cb && total > 0) progress_cb(0, total);
        break;
      case redact::JobEvent::Kind::progress:
        if (step_cb) guarded([&] { step_cb(index, event.done, event.total); });
        break;
      case redact::JobEvent::Kind::finished:
        if (record_cb) guarded([&] { record_cb(index, *event.result); });
        break;
      case redact::JobEvent::Kind::reported:
        rethrow_report_failure();
        results.push_back(*event.result);
        if (progress_cb && index + 1 < total) progress_cb(index + 1, total);
        break;
      case redact::JobEvent::Kind::skipped:
      case redact::JobEvent::Kind::notice:
        break;
    }
  };
  run_batch(redact::file_sources(files), strip, choices, threads, stop, heard);
  rethrow_report_failure();
  if (stop.stop_requested()) return results;
  if (progress_cb) progress_cb(total, total);
  return results;
}

std::vector<redact::Result> run_engine(const std::vector<std::string>& files,
                                       const std::string& strip,
                                       const ProgressCallback& progress_cb, int threads) {
  return run_engine(files, strip, BatchChoices{}, progress_cb, {}, threads);
}

}  // namespace inkveil

#include <cstdlib>

#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "platform/paths.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/source_files.h"

namespace inkveil {

namespace {

std::string report_line(const redact::Result& record) {
  return redact::platform::base_name(record.src) + " -> " +
         redact::platform::base_name(record.dst) + " strip[" + record.strip +
         "] ok=" + (record.ok ? "True" : "False");
}

// Under a file's line: why it failed, or what was masked and what was still found.
std::vector<std::string> detail_lines(const redact::Result& record) {
  const std::string name = redact::platform::base_name(record.src) + ": ";
  std::vector<std::string> lines;
  if (redact::is_error_record(record)) {
    lines.push_back(name + "error: " + redact::error_reason(record));
  } else {
    lines.push_back(name + "hits: " + redact::report::hits_text(record.hits));
    std::string leaked;
    for (const std::string& term : record.leaked) leaked += (leaked.empty() ? "" : ",") + term;
    if (!leaked.empty()) lines.push_back(name + "leaked: " + leaked);
  }
  // What the user must know of the copy besides its verdict, such as a page left blank.
  for (const std::string& notice : record.notices) lines.push_back(name + notice);
  return lines;
}

}  // namespace

std::string selftest_report_path() {
  return redact::platform::join_path(redact::platform::environment_variable("TEMP").value_or(""),
                                     "inkveil_selftest.txt");
}

int selftest(const std::vector<std::string>& paths, bool recursive) {
  const std::string report_path = selftest_report_path();
  std::vector<std::string> entries = {std::string(APP) + " " + VERSION + " selftest"};
  bool good = true;
  try {
    // The reading choices are the window's, so that OCR switched off there stays off here.
    // The strip choice is not: the report is read against the auto rule, and a stored "none"
    // or a hand-edited mode would make the self-test mask no title block or fail every file.
    const Settings settings = load_config();
    const BatchChoices choices{stored_ocr(settings), stored_images(settings)};
    const std::string suffix = job_suffix();
    const auto add_lines = [&](const redact::Result& record) {
      // A name with a line end in it never makes a line of its own.
      entries.push_back(redact::report::console_text(report_line(record)));
      for (const std::string& line : detail_lines(record))
        entries.push_back(redact::report::console_text(line));
      good = good && record.ok;
    };
    run_batch(redact::collect_sources(paths, suffix, recursive), "auto", choices,
              stored_jobs(settings), {}, [&](const redact::JobEvent& event) {
                if (event.kind == redact::JobEvent::Kind::reported) add_lines(*event.result);
                if (event.kind != redact::JobEvent::Kind::skipped) return;
                const redact::Source& source = *event.source;
                const std::string note = redact::report::source_note(source, suffix);
                // A path named that gave no file fails as a file; a copy, or a folder that gave
                // nothing, has no file of its own to report.
                if (source.kind == redact::SourceKind::missing ||
                    source.kind == redact::SourceKind::not_pdf) {
                  add_lines(error_record(source.path, note));
                  return;
                }
                entries.push_back(
                    redact::report::console_text(source.path + ": skipped: " + note));
                good = good && !redact::spoils_verdict(source.kind);
              });
  } catch (const std::exception& e) {
    entries.push_back(diagnostic(e));
    good = false;
  }
  std::string report;
  for (const std::string& entry : entries) report += entry + LINE_END;
  replace_file(report_path, report);
  return good ? 0 : 2;
}

}  // namespace inkveil

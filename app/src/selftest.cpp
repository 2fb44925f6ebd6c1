#include <cstdlib>

#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "platform/paths.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/source_files.h"

namespace inkveil {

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
      entries.push_back(redact::report::outcome_line(record));
      for (const std::string& line : redact::report::outcome_details(record))
        entries.push_back(line);
      good = good && record.ok;
    };
    run_batch(redact::collect_sources(paths, suffix, recursive), "auto", choices,
              stored_jobs(settings), {}, [&](const redact::JobEvent& event) {
                if (event.kind == redact::JobEvent::Kind::reported) add_lines(*event.result);
                if (event.kind != redact::JobEvent::Kind::skipped) return;
                const redact::Source& source = *event.source;
                // A path named that gave no file fails as a file; a copy, or a folder that gave
                // nothing, has no file of its own to report.
                if (source.kind == redact::SourceKind::missing ||
                    source.kind == redact::SourceKind::not_pdf) {
                  add_lines(error_record(source.path, redact::report::source_note(source, suffix)));
                  return;
                }
                entries.push_back(redact::report::outcome_skip_line(source, suffix));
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

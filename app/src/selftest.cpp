#include <cstdlib>

#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "path_text.h"

namespace inkveil {

namespace {

std::string report_line(const redact::Result& record) {
  return base_name(record.src) + " -> " + base_name(record.dst) + " strip[" + record.strip +
         "] ok=" + (record.ok ? "True" : "False");
}

}  // namespace

std::string selftest_report_path() {
  const char* temp = std::getenv("TEMP");
  return join_path(temp ? temp : "", "inkveil_selftest.txt");
}

int selftest(const std::vector<std::string>& paths) {
  const std::string report_path = selftest_report_path();
  std::vector<std::string> entries = {std::string(APP) + " " + VERSION + " selftest"};
  bool good = true;
  try {
    // The reading choices are the window's, so that OCR switched off there stays off here.
    // The strip choice is not: the report is read against the auto rule, and a stored "none"
    // or a hand-edited mode would make the self-test mask no title block or fail every file.
    const Settings settings = load_config();
    const BatchChoices choices{stored_ocr(settings), stored_images(settings)};
    for (const redact::Result& record : run_engine(paths, "auto", choices, [](int, int) {}, {})) {
      entries.push_back(report_line(record));
      // What the user must know of the copy besides its verdict, such as a page left blank.
      for (const std::string& notice : record.notices)
        entries.push_back(base_name(record.src) + ": " + notice);
      good = good && record.ok;
    }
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

/*
 * Keeps the results of a run as JSON lines, one audit record per file with its place in the list
 * and a key of the job. The lines serve two later steps: FinishedFiles tells which files need no
 * new run, and merge_result_lines joins the lines of several tasks into one report. Both let a
 * later line for the same source replace an earlier one, so lines are appended and their order
 * matters. Text that does not parse as a record is passed over, which lets a file with a cut-off
 * line still be used.
 */
#include "redact_pdf/result_lines.h"

#include <fstream>
#include <iostream>

#include "audit_records.h"
#include "job_json.h"
#include "json_bytes.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/version.h"
#include "save_copy.h"
#include "sha256.h"

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::wire;

// Each text's lines that are records, in order.
template <typename Visit>
void each_record(const std::string& text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // With exceptions turned off, a line that is not JSON gives a discarded value, which is no
    // object and fails the test below.
    Json record = Json::parse(line, nullptr, false);
    // The checks run from the outside in, as each relies on the one before. They cover only the
    // outer shape: a record whose "source" lacks a path still makes at() throw in the visitor.
    const bool is_record = record.is_object() && record.contains("source") &&
                           record.contains("place") && record["place"].is_array() &&
                           record["place"].size() == 2 && record["place"][0].is_number_unsigned() &&
                           record["place"][1].is_number_unsigned();
    if (is_record) visit(std::move(record), line);
  }
}

// A digest recorded as null never matches, so a file that could not be hashed then is not taken as
// done now. A file that has since gone counts as changed.
bool still_has_digest(const Json& file) {
  if (!file.is_object() || !file.at("sha256").is_string()) return false;
  try {
    return file_digest(unwire(file.at("path"))) == file["sha256"].get<std::string>();
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

// A change in any of these gives another key, so lines of an earlier job no longer count as done.
// An output path set in the options is not part of it; done_line compares the copy's path instead.
std::string job_key(const JobOptions& o, const std::vector<std::string>& terms) {
  const Json job = {{"engine", ENGINE_VERSION},
                    {"strip", wire(o.strip)},
                    {"suffix", wire(o.suffix)},
                    {"label", wire(o.label)},
                    {"terms", wire(terms)},
                    {"patterns", wire(o.patterns)},
                    {"ocr", o.ocr},
                    {"images", images_name(o.images)}};
  Sha256 digest;
  digest.add(job.dump());
  return digest.hex();
}

// The digests are taken here, so the copy must already bear its final name; otherwise its digest
// is null and the file is run again next time. JSON escapes line breaks within strings and dump()
// without an indent adds none, so a record stays on one line.
std::string result_line(const Result& result, ListPlace place, const std::string& job) {
  Json record = audit_record(result);
  record["place"] = {place.place, place.of};
  record["job"] = job;
  return record.dump() + "\n";
}

FinishedFiles::FinishedFiles(const std::string& lines) {
  each_record(lines, [this](const Json& record, const std::string& line) {
    last_line_[unwire(record.at("source").at("path"))] = line;
  });
}

// There are three answers: nullopt means the file must be run, an empty string that it is done and
// its line still holds, and any other text is a line to add because the file's place in the list
// has changed.
std::optional<std::string> FinishedFiles::done_line(const std::string& src, const std::string& dst,
                                                    const std::string& job, ListPlace place) const {
  const auto found = last_line_.find(src);
  if (found == last_line_.end()) return std::nullopt;
  Json record = Json::parse(found->second);
  const Json& copy = record.at("copy");
  // The comparisons of text come first, so the files are hashed only when everything else agrees.
  if (record.value("job", "") != job || record.at("verdict") != "clean" || !copy.is_object() ||
      unwire(copy.at("path")) != dst || !still_has_digest(record.at("source")) ||
      !still_has_digest(copy))
    return std::nullopt;
  const Json moved_to = {place.place, place.of};
  if (record.value("place", Json()) == moved_to) return std::string();
  // If a file moved from place 3 of 10 to 4 of 11, its old line would make merge_result_lines
  // refuse the lines as coming from different lists.
  record["place"] = moved_to;
  return record.dump() + "\n";
}

ResultLineWriter::ResultLineWriter(const std::string& path) : standard_output_(std::cout.rdbuf()) {
  // The file stays closed for "-", and that is how write knows to use standard output.
  if (path == "-") return;
  // A killed task may have left its last line cut off: the next line starts on a line of its own.
  bool ends_line = true;
  {
    std::ifstream before(platform::native_path(path), std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file's size; a missing or empty file has no
    // line to end.
    if (before && before.tellg() > 0) {
      before.seekg(-1, std::ios::end);
      ends_line = before.get() == '\n';
    }
  }
  file_.open(platform::native_path(path), std::ios::binary | std::ios::app);
  if (!file_) throw OutputError("cannot write the result lines to " + path);
  // Without this break the next record would join the cut-off rest, and neither could be parsed.
  if (!ends_line) file_ << '\n';
}

void ResultLineWriter::write(const std::string& line) {
  std::ostream& out = file_.is_open() ? static_cast<std::ostream&>(file_) : standard_output_;
  out << line;
  // Flushed after each line, so that a killed task loses at most the line it was writing, and so
  // that a full disk shows up in the check below rather than later.
  out.flush();
  if (!out) throw OutputError("cannot write the result lines");
}

MergedReport merge_result_lines(const std::vector<std::string>& texts,
                                const std::string& report_path) {
  // Each file's last line counts, so that a rerun after the list changed supersedes the lines
  // that still hold the old list's places.
  std::map<std::string, Json> last_of_source;
  for (const std::string& text : texts)
    each_record(text, [&](Json record, const std::string&) {
      const std::string source = record.at("source").at("path").dump();
      // Later texts win over earlier ones, so the order in which the caller passes them matters.
      last_of_source.insert_or_assign(source, std::move(record));
    });
  std::map<std::size_t, Json> by_place;
  std::optional<std::size_t> list_size;
  const auto different_lists = [] {
    throw Error(
        "the lines come from runs over different lists: merge the lines of one list (a file "
        "taken off the list keeps its old lines: remove them, or run the list again)");
  };
  for (auto& [source, record] : last_of_source) {
    const std::size_t place = record.at("place").at(0).get<std::size_t>();
    const std::size_t of = record.at("place").at(1).get<std::size_t>();
    // Places count from 0, so a list of 3 has places 0 to 2. The first record sets the size that
    // the others must share.
    if ((list_size && *list_size != of) || place >= of) different_lists();
    list_size = of;
    // Two sources at the same place cannot come from one list.
    if (!by_place.try_emplace(place, std::move(record)).second) different_lists();
  }
  if (!list_size) throw Error("the lines hold no result of any file");
  // This cannot go below zero, since the places are distinct and each is less than the list's
  // size: 8 results for a list of 10 leave 2 missing.
  const std::size_t missing = *list_size - by_place.size();
  if (missing > 0)
    throw Error("the lines lack " + std::to_string(missing) +
                " file(s) of the list (tasks not run or not finished): run them again with "
                "--skip-done and merge again");
  MergedReport merged;
  Json records = Json::array();
  for (auto& [place, record] : by_place) {
    if (record.at("verdict") != "clean") merged.clean = false;
    // These two belong to the lines only; without them the records have the form that audit_record
    // makes. The map hands them over in the order of the list.
    record.erase("place");
    record.erase("job");
    records.push_back(std::move(record));
  }
  merged.files = records.size();
  merged.text = audit_report_text(report_path, records);
  return merged;
}

// Whether the text is CSV or JSON was settled by the report_path given to merge_result_lines; the
// path given here does not change it.
void save_merged_report(const std::string& path, const MergedReport& report) {
  save_file_whole(path, report.text);
}

}  // namespace redact

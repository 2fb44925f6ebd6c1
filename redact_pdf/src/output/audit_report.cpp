#include "redact_pdf/audit_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "audit_records.h"
#include "json_bytes.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/report_lines.h"
#include "redact_pdf/version.h"
#include "save_copy.h"

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::unwire_list;
using json_bytes::wire;

constexpr int kReportForm = 1;

// A copy that is gone (or a source moved since) has no digest: the report says so, not fails.
Json digest_of(const std::string& path) {
  try {
    return file_digest(path);
  } catch (const Error&) {
    return nullptr;
  }
}

// Where a leaked term was found, so that the reader of the report can look at it.
std::string places_of(const std::string& term, const std::vector<LeakPlace>& places) {
  constexpr int kNamed = 5;
  std::string out;
  int count = 0;
  for (const LeakPlace& p : places) {
    if (p.term != term) continue;
    if (++count > kNamed) continue;
    out += count == 1 ? " - " : ", ";
    if (p.page == 0) {
      out += "outside the pages";
    } else {
      out += "page " + std::to_string(p.page);
      if (p.has_box())
        out += " at x " + std::to_string(static_cast<int>(p.x0)) + ", y " +
               std::to_string(static_cast<int>(p.y0)) + " pt from the top left";
      if (p.found == "drawing") out += " (drawn)";
    }
  }
  if (count > kNamed) out += ", and " + std::to_string(count - kNamed) + " more";
  return out;
}

// Why the verdict is what it is: the failure, the terms the copy still holds, and the notices.
std::vector<std::string> reasons(const Result& r) {
  std::vector<std::string> out;
  if (r.error) out.push_back(*r.error);
  for (const std::string& leak : r.leaked)
    out.push_back("the copy still holds \"" + leak + "\"" + places_of(leak, r.leak_places));
  out.insert(out.end(), r.notices.begin(), r.notices.end());
  return out;
}

Json hits_json(const std::vector<std::pair<std::string, int>>& hits) {
  Json array = Json::array();
  for (const auto& [term, count] : hits) array.push_back({{"term", wire(term)}, {"count", count}});
  return array;
}

Json leaks_json(const std::vector<LeakPlace>& places) {
  Json array = Json::array();
  for (const LeakPlace& p : places) {
    Json box = nullptr;
    if (p.has_box()) box = {p.x0, p.y0, p.x1, p.y1};
    array.push_back({{"term", wire(p.term)},
                     {"page", p.page == 0 ? Json(nullptr) : Json(p.page)},
                     {"found", wire(p.found)},
                     {"box", box}});
  }
  return array;
}

// The calendar in the standard library: gmtime_r is POSIX's, gmtime_s Windows'.
std::string utc_now() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), static_cast<long long>(time.seconds().count()));
  return text;
}

// A spreadsheet runs a cell that begins with one of these as a formula; a quote in front keeps
// it text. The lone "-" of a file without hits is no formula and stays as readers know it.
bool reads_as_formula(const std::string& text) {
  return !text.empty() &&
         std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos && text != "-";
}

std::string csv_cell(const std::string& raw) {
  const std::string text = reads_as_formula(raw) ? "'" + raw : raw;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

}  // namespace

std::string verdict(const Result& result) {
  if (is_error_record(result)) return "error";
  return result.ok ? "clean" : "leaking";
}

Json audit_record(const Result& r) {
  Json pages = Json::array();
  for (size_t i = 0; i < r.pages.size(); ++i) {
    const PageOutcome& p = r.pages[i];
    pages.push_back({{"page", i + 1},
                     {"strip", p.strip.empty() ? Json(nullptr) : wire(p.strip)},
                     {"hits", hits_json(p.hits)},
                     {"images_removed", p.images_removed},
                     {"images_blanked", p.images_blanked}});
  }
  Json copy = nullptr;
  if (!is_error_record(r)) copy = {{"path", wire(r.dst)}, {"sha256", digest_of(r.dst)}};
  Json file = {{"source", {{"path", wire(r.src)}, {"sha256", digest_of(r.src)}}},
               {"copy", copy},
               {"verdict", verdict(r)},
               {"reasons", wire(reasons(r))},
               {"leaks", leaks_json(r.leak_places)},
               {"strip", wire(r.strip)},
               {"hits", hits_json(r.hits)},
               {"pages", pages},
               {"carrier_texts_removed",
                r.carrier_texts_removed < 0 ? Json(nullptr) : Json(r.carrier_texts_removed)}};
  // Only where there are any: the libraries' own words, not the verdict's.
  if (!r.diagnostics.empty()) file["diagnostics"] = wire(r.diagnostics);
  return file;
}

Json audit_records(const std::vector<Result>& results) {
  Json files = Json::array();
  for (const Result& r : results) files.push_back(audit_record(r));
  return files;
}

namespace {

std::string json_report_of(const Json& records) {
  return Json{{"inkveil_report", kReportForm},
              {"engine", ENGINE_VERSION},
              {"written", utc_now()},
              {"files", records}}
             .dump(2) +
         "\n";
}

std::string csv_report_of(const Json& records) {
  // The byte-order mark tells spreadsheet programs the file is UTF-8, so that Cyrillic and
  // Hebrew names are read as they are rather than in the system's code page.
  std::string out =
      "\xEF\xBB\xBF"
      "source,source_sha256,copy,copy_sha256,verdict,reasons,strip,hits,images_removed,"
      "images_blanked,carrier_texts_removed\r\n";
  for (const Json& record : records) {
    int removed = 0, blanked = 0;
    for (const Json& page : record.at("pages")) {
      removed += page.at("images_removed").get<int>();
      blanked += page.at("images_blanked").get<int>();
    }
    std::vector<std::pair<std::string, int>> hits;
    for (const Json& hit : record.at("hits"))
      hits.emplace_back(unwire(hit.at("term")), hit.at("count").get<int>());
    const Json& source = record.at("source");
    const Json& copy = record.at("copy");
    const auto digest = [](const Json& file) {
      return file.is_object() && file.at("sha256").is_string() ? file["sha256"].get<std::string>()
                                                               : std::string();
    };
    const Json& carriers = record.at("carrier_texts_removed");
    const std::vector<std::string> row = {
        unwire(source.at("path")),
        digest(source),
        copy.is_object() ? unwire(copy.at("path")) : std::string(),
        digest(copy),
        record.at("verdict").get<std::string>(),
        joined(unwire_list(record.at("reasons"))),
        unwire(record.at("strip")),
        report::hits_text(hits),
        std::to_string(removed),
        std::to_string(blanked),
        carriers.is_null() ? "" : std::to_string(carriers.get<int>())};
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + csv_cell(row[i]);
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string audit_report_text(const std::string& path, const Json& records) {
  std::string extension = platform::utf8_path(platform::native_path(path).extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".csv" ? csv_report_of(records) : json_report_of(records);
}

std::string audit_report_json(const std::vector<Result>& results) {
  return json_report_of(audit_records(results));
}

std::string audit_report_csv(const std::vector<Result>& results) {
  return csv_report_of(audit_records(results));
}

void save_audit_report(const std::string& path, const std::vector<Result>& results) {
  save_file_whole(path, audit_report_text(path, audit_records(results)));
}

}  // namespace redact

/*
 * Turns file plans into one JSON document and back, and checks each value that is read before a
 * plan is handed on. Writing goes from the document through its files and pages down to boxes;
 * reading takes the same path, with a PlanPlace passed along so that a refusal can say which file
 * and page it means. Within a file, terms and patterns are read before the pages, because hits are
 * checked against them. JSON library errors become PlanError in read_plan_document, and
 * load_plan_document puts the path in front.
 */
#include "redact_pdf/plan_json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "job_json.h"
#include "json_bytes.h"
#include "plan_json_parts.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::unwire_list;
using json_bytes::unwire_optional;
using json_bytes::wire;

// Compared for equality when a plan is read, so changing this number makes the plans saved before
// the change unreadable.
constexpr int kPlanForm = 1;

// What a reader is told when a value is wrong: where in the document it stands.
class PlanPlace {
 public:
  // Positions count from 0 and are shown from 1: file 0 from a.pdf, page index 2, reads "file 1
  // (a.pdf), page 3".
  PlanPlace(size_t file, const std::string& src) : where_("file " + std::to_string(file + 1)) {
    if (!src.empty()) where_ += " (" + src + ")";
  }
  // Returns an extended copy, so that the file's own place stays as it is and serves for each of
  // its pages.
  PlanPlace page(size_t index) const {
    PlanPlace p = *this;
    p.where_ += ", page " + std::to_string(index + 1);
    return p;
  }
  // Must not return: callers go on as if the value were good, and read_found_by ends with this
  // call instead of a return.
  [[noreturn]] void refuse(const std::string& what) const {
    throw PlanError("the plan cannot be carried out: " + where_ + ": " + what);
  }

 private:
  std::string where_;
};

// The order of the four numbers is the one read_box expects.
Json box_json(const PlanBox& b) { return Json::array({b.x0, b.y0, b.x1, b.y1}); }

Json boxes_json(const std::vector<PlanBox>& boxes) {
  Json array = Json::array();
  for (const PlanBox& b : boxes) array.push_back(box_json(b));
  return array;
}

// The "page" number is not read back: read_page's caller knows a page by its position in the
// array. Texts written with wire here have to be read with unwire there.
Json page_json(const PlannedPage& page, size_t index) {
  Json hits = Json::array();
  for (const PlannedHit& h : page.hits)
    hits.push_back({{"term", wire(h.term)},
                    {"box", box_json(h.box)},
                    {"found_by", h.found_by == FoundBy::Ocr ? "ocr" : "text"},
                    {"rejected", h.rejected}});
  return {{"page", index + 1},
          {"size", Json::array({page.width, page.height})},
          {"strip", {{"how", wire(page.strip)}, {"boxes", boxes_json(page.strip_boxes)}}},
          {"hits", hits},
          {"added", boxes_json(page.added)},
          {"redactions", boxes_json(page.redactions)},
          {"images", boxes_json(page.images)}};
}

}  // namespace

Json file_plan_json(const FilePlan& plan) {
  Json pages = Json::array();
  for (size_t i = 0; i < plan.pages.size(); ++i) pages.push_back(page_json(plan.pages[i], i));
  Json json = {{"source", wire(plan.src)}};
  // Only where it was placed on purpose: without it the copy stands beside its source.
  if (plan.options.output) json["copy"] = wire(*plan.options.output);
  json["sha256"] = plan.digest;
  json["options"] = job_options_json(plan.options, OptionFields::Copy);
  json["terms"] = wire(plan.terms);
  json["patterns"] = wire(plan.options.patterns);
  json["carrier_texts_with_terms"] = plan.carrier_texts_with_terms;
  json["pages"] = pages;
  return json;
}

namespace {

// The type is tested first, because get on a value that is no number would throw a library error
// that does not say where it stands. 1e39 is finite as a double but above the largest float, about
// 3.4e38, so it is refused.
float finite_number(const Json& value, const PlanPlace& place, const char* what) {
  // A number past a float's range would become infinite as it is read.
  if (!value.is_number() || !std::isfinite(value.get<double>()) ||
      std::fabs(value.get<double>()) > std::numeric_limits<float>::max())
    place.refuse(std::string(what) + " is not a finite number");
  return value.get<float>();
}

PlanBox read_box(const Json& value, const PlanPlace& place) {
  if (!value.is_array() || value.size() != 4)
    place.refuse("a box is not four numbers [x0, y0, x1, y1]: " + value.dump());
  float v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = finite_number(value[i], place, "a box's coordinate");
  // Corners may come in either order: [200, 50, 100, 80] becomes {100, 50, 200, 80}. Unsorted,
  // such a box would be an invalid rectangle to MuPDF.
  return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

std::vector<PlanBox> read_boxes(const Json& value, const PlanPlace& place) {
  std::vector<PlanBox> boxes;
  for (const Json& box : value) boxes.push_back(read_box(box, place));
  return boxes;
}

FoundBy read_found_by(const Json& value, const PlanPlace& place) {
  const std::string name = value.get<std::string>();
  if (name == "text") return FoundBy::Text;
  if (name == "ocr") return FoundBy::Ocr;
  place.refuse("a hit's found_by is \"" + name + "\", not \"text\" or \"ocr\"");
}

// names: the plan's terms and patterns, under which its hits are reported.
PlannedPage read_page(const Json& json, const std::vector<std::string>& names,
                      const PlanPlace& place) {
  PlannedPage page;
  const Json& size = json.at("size");
  if (!size.is_array() || size.size() != 2) place.refuse("the size is not [width, height]");
  page.width = finite_number(size[0], place, "the width");
  page.height = finite_number(size[1], place, "the height");
  page.strip = unwire(json.at("strip").at("how"));
  page.strip_boxes = read_boxes(json.at("strip").at("boxes"), place);
  // A hit without "rejected" counts as not rejected, so it will be covered. Its term must equal
  // one of the names exactly, upper and lower case included.
  for (const Json& h : json.at("hits")) {
    PlannedHit hit{unwire(h.at("term")), read_box(h.at("box"), place),
                   read_found_by(h.at("found_by"), place), h.value("rejected", false)};
    if (std::find(names.begin(), names.end(), hit.term) == names.end())
      place.refuse("a hit of \"" + hit.term + "\", which is not one of the plan's terms");
    page.hits.push_back(std::move(hit));
  }
  // These three lists may be absent and are then empty; size, strip and hits are required, and at
  // throws without them.
  page.added = read_boxes(json.value("added", Json::array()), place);
  page.redactions = read_boxes(json.value("redactions", Json::array()), place);
  page.images = read_boxes(json.value("images", Json::array()), place);
  return page;
}

// Lower-case digits only: the same digest in capitals is refused.
bool is_digest(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

// The index is the file's position from 0 and serves only the messages. Wrong values throw
// PlanError, but missing entries or wrong types can throw the JSON library's own exception, which
// a direct caller has to expect.
FilePlan read_file_plan_json(const Json& json, size_t index) {
  FilePlan plan;
  plan.src = unwire(json.at("source"));
  const PlanPlace place(index, plan.src);
  plan.digest = json.at("sha256").get<std::string>();
  if (!is_digest(plan.digest)) place.refuse("sha256 is not 64 hexadecimal digits");
  // Replaces the whole options object, so the output path and the patterns, which stand beside
  // "options" in the document, must be filled in after it.
  plan.options = read_job_options_json(json.at("options"), OptionFields::Copy);
  if (plan.options.suffix.empty())
    place.refuse("the suffix is empty: the copy would be the source");
  if (const auto refusal = suffix_refusal(plan.options.suffix)) place.refuse(*refusal);
  // Asked first because json is const here, and operator[] on a const object must not be given a
  // key it lacks. Without the entry, output stays as the options left it.
  if (json.contains("copy")) {
    plan.options.output = unwire(json["copy"]);
    if (plan.options.output->empty()) place.refuse("the copy's path is empty");
  }
  plan.terms = unwire_list(json.at("terms"));
  plan.options.patterns = unwire_list(json.value("patterns", Json::array()));
  // Finds no other character both in an empty term and in one of blanks alone, so both are
  // refused; "a b" passes.
  for (const std::string& term : plan.terms)
    if (term.find_first_not_of(" \t\r\n") == std::string::npos) place.refuse("a term is empty");
  // Refused here, saying where, rather than in the worker that would carry the plan out.
  for (const std::string& pattern : plan.options.patterns)
    if (const auto fault = pattern_fault(pattern))
      place.refuse("the pattern '" + pattern + "' " + fault_text(*fault));
  // -1 tells a plan without this entry from one that counted 0.
  plan.carrier_texts_with_terms = json.value("carrier_texts_with_terms", -1);
  // Hits are reported under a term or a pattern alike, so both go into the names before the first
  // page is read.
  std::vector<std::string> names = plan.terms;
  names.insert(names.end(), plan.options.patterns.begin(), plan.options.patterns.end());
  const Json& pages = json.at("pages");
  for (size_t i = 0; i < pages.size(); ++i)
    plan.pages.push_back(read_page(pages[i], names, place.page(i)));
  return plan;
}

std::string plan_document_text(const std::vector<FilePlan>& plans) {
  Json files = Json::array();
  for (const FilePlan& plan : plans) files.push_back(file_plan_json(plan));
  return Json{{"inkveil_plan", kPlanForm}, {"files", files}}.dump(2) + "\n";
}

// The PlanErrors thrown inside the try pass through unchanged; only the library's exceptions are
// reworded.
std::vector<FilePlan> read_plan_document(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    if (!json.is_object() || !json.contains("inkveil_plan"))
      throw PlanError("not a plan: it has no \"inkveil_plan\" entry");
    // Tested before "files" is touched, so that a document of another form is refused for its form
    // and not for an entry that is laid out differently.
    if (json["inkveil_plan"] != kPlanForm)
      throw PlanError("a plan of form " + json["inkveil_plan"].dump() +
                      ", which this version cannot read (it reads form " +
                      std::to_string(kPlanForm) + ")");
    std::vector<FilePlan> plans;
    const Json& files = json.at("files");
    for (size_t i = 0; i < files.size(); ++i) plans.push_back(read_file_plan_json(files[i], i));
    return plans;
  } catch (const Json::exception& e) {
    throw PlanError(std::string("not a readable plan: ") + e.what());
  }
}

void save_plan_document(const std::string& path, const std::vector<FilePlan>& plans) {
  save_file_whole(path, plan_document_text(plans));
}

// Opened as binary so that the parser gets the bytes as they are on disk. An empty file gives
// empty text, which the parser refuses.
std::vector<FilePlan> load_plan_document(const std::string& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  if (!in) throw PlanError("cannot read the plan " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw PlanError("cannot read the plan " + path);
  try {
    return read_plan_document(text.str());
  } catch (const PlanError& e) {
    // Thrown anew because the reader below knows only the text, not the path it came from.
    throw PlanError(path + ": " + e.what());
  }
}

}  // namespace redact

/*
 * Turns jobs, replies and progress steps into single lines of JSON and back, for the talk between
 * a batch and its worker process. A job goes out through job_text and is read by read_job; back
 * come progress lines and then one reply, which reply_line cuts from the output and read_reply
 * decodes. Most texts pass through wire on the way out and unwire on the way in, and each writer
 * must use the keys its reader expects. An unreadable job throws, while an unreadable reply or
 * step gives nullopt and leaves the decision to the caller.
 */
#include "worker_protocol.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "job_json.h"
#include "json_bytes.h"
#include "plan_json_parts.h"
#include "redact_pdf/errors.h"

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::unwire_list;
using json_bytes::unwire_optional;
using json_bytes::wire;

// The names must match those in unwire_task. Redact leaves the switch and shares the final return,
// which would also serve a value with no case here.
const char* task_name(WorkerTask task) {
  switch (task) {
    case WorkerTask::Plan:
      return "plan";
    case WorkerTask::Apply:
      return "apply";
    case WorkerTask::Redact:
      break;
  }
  return "redact";
}

WorkerTask unwire_task(const Json& value) {
  const std::string name = value.get<std::string>();
  if (name == "redact") return WorkerTask::Redact;
  if (name == "plan") return WorkerTask::Plan;
  if (name == "apply") return WorkerTask::Apply;
  // An unknown name is refused rather than taken for the default; read_job turns this into its own
  // Error.
  throw Json::other_error::create(501, "not a task of the worker", nullptr);
}

Json hits_json(const std::vector<std::pair<std::string, int>>& hits) {
  Json array = Json::array();
  // Each hit is an array of term and count, read back by position. Unlike an object keyed by term,
  // this keeps the order of the hits and repeated terms.
  for (const auto& [term, count] : hits) array.push_back(Json::array({wire(term), count}));
  return array;
}

std::vector<std::pair<std::string, int>> unwire_hits(const Json& array) {
  std::vector<std::pair<std::string, int>> hits;
  for (const auto& hit : array) hits.emplace_back(unwire(hit.at(0)), hit.at(1).get<int>());
  return hits;
}

Json leak_places_json(const std::vector<LeakPlace>& places) {
  Json array = Json::array();
  for (const LeakPlace& p : places)
    array.push_back({{"term", wire(p.term)},
                     {"page", p.page},
                     {"found", wire(p.found)},
                     {"box", {p.x0, p.y0, p.x1, p.y1}}});
  return array;
}

std::vector<LeakPlace> unwire_leak_places(const Json& array) {
  std::vector<LeakPlace> places;
  for (const Json& p : array) {
    const Json& box = p.at("box");
    // Filled by position, so the order here has to follow the fields of LeakPlace; two swapped
    // corners would still compile.
    places.push_back({unwire(p.at("term")), p.at("page").get<int>(), unwire(p.at("found")),
                      box.at(0).get<float>(), box.at(1).get<float>(), box.at(2).get<float>(),
                      box.at(3).get<float>()});
  }
  return places;
}

}  // namespace

std::string job_text(const WorkerJob& job) {
  Json json = {{"task", task_name(job.task)},
               {"src", wire(job.src)},
               {"options", job_options_json(job.options, OptionFields::Whole)},
               {"terms", wire(job.terms)},
               {"patterns", wire(job.options.patterns)},
               {"parent", job.parent_id}};
  // The key is left out when there is no plan, and read_job tests for its presence.
  if (job.plan) json["plan"] = file_plan_json(*job.plan);
  return json.dump();
}

WorkerJob read_job(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    WorkerJob job;
    // A job that names no task is a redaction. Task and plan are the only keys of the job itself
    // that may be missing here.
    job.task = unwire_task(json.value("task", Json("redact")));
    // Indexing a const object with a missing key is undefined, so contains has to come first.
    if (json.contains("plan")) job.plan = read_file_plan_json(json["plan"], 0);
    if (job.task == WorkerTask::Apply && !job.plan)
      throw Json::other_error::create(501, "a plan to carry out is missing", nullptr);
    job.src = unwire(json.at("src"));
    job.options = read_job_options_json(json.at("options"), OptionFields::Whole);
    job.terms = unwire_list(json.at("terms"));
    // Must come after the options are read, since that assignment replaces the whole struct,
    // patterns included.
    job.options.patterns = unwire_list(json.at("patterns"));
    job.parent_id = json.at("parent").get<long>();
    return job;
  } catch (const std::exception& e) {
    // Whatever went wrong, from broken JSON to a missing key, leaves as one Error with the cause
    // appended.
    throw Error(std::string("the worker received no readable job: ") + e.what());
  }
}

std::string result_reply_text(const Result& r) {
  Json pages = Json::array();
  for (const PageOutcome& page : r.pages)
    pages.push_back({{"strip", wire(page.strip)},
                     {"hits", hits_json(page.hits)},
                     {"images_removed", page.images_removed},
                     {"images_blanked", page.images_blanked}});
  Json result = {{"src", wire(r.src)},
                 {"dst", wire(r.dst)},
                 {"strip", wire(r.strip)},
                 {"hits", hits_json(r.hits)},
                 {"leaked", wire(r.leaked)},
                 {"leak_places", leak_places_json(r.leak_places)},
                 {"ok", r.ok},
                 {"notices", wire(r.notices)},
                 {"diagnostics", wire(r.diagnostics)},
                 {"pages", pages},
                 {"carriers", r.carrier_texts_removed}};
  // Written only when set: the missing key is how read_reply knows to leave the error empty.
  if (r.error) result["error"] = wire(*r.error);
  // The outer key tells the kind of reply: result here, plan or failure in the two functions
  // below.
  return Json{{"result", result}}.dump();
}

std::string plan_reply_text(const FilePlan& plan) {
  return Json{{"plan", file_plan_json(plan)}}.dump();
}

std::string failure_reply_text(const std::string& kind, const std::string& message) {
  return Json{{"failure", {{"kind", wire(kind)}, {"message", wire(message)}}}}.dump();
}

// A failure fills kind and message and leaves both plan and result empty, which is how callers
// tell it from success. Text cut short or of another shape gives nullopt, and run_worker_job then
// treats the worker as having ended without a reply.
std::optional<WorkerReply> read_reply(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    WorkerReply reply;
    if (json.contains("failure")) {
      reply.kind = unwire(json["failure"].at("kind"));
      reply.message = unwire(json["failure"].at("message"));
      return reply;
    }
    if (json.contains("plan")) {
      reply.plan = read_file_plan_json(json["plan"], 0);
      return reply;
    }
    const Json& r = json.at("result");
    Result result;
    result.src = unwire(r.at("src"));
    result.dst = unwire(r.at("dst"));
    result.strip = unwire(r.at("strip"));
    result.hits = unwire_hits(r.at("hits"));
    result.leaked = unwire_list(r.at("leaked"));
    result.leak_places = unwire_leak_places(r.at("leak_places"));
    result.ok = r.at("ok").get<bool>();
    result.notices = unwire_list(r.at("notices"));
    // May be missing, which reads as an empty list; the keys read with at() make the whole reply
    // unreadable when absent.
    result.diagnostics = unwire_list(r.value("diagnostics", Json::array()));
    for (const auto& page : r.at("pages"))
      result.pages.push_back({unwire(page.at("strip")), unwire_hits(page.at("hits")),
                              page.at("images_removed").get<int>(),
                              page.at("images_blanked").get<int>()});
    result.carrier_texts_removed = r.at("carriers").get<int>();
    if (r.contains("error")) result.error = unwire(r["error"]);
    reply.result = std::move(result);
    return reply;
  } catch (const std::exception&) {
    return std::nullopt;  // a plan that does not read back is no reply either
  }
}

// Step 3 of 10 becomes {"progress":[3,10]}. The closing line feed, which the replies do not have,
// lets a reader take the step while the worker still runs.
std::string progress_line_text(int done, int total) {
  return Json{{"progress", {done, total}}}.dump() + "\n";
}

// Strict on purpose of telling steps from other output: one key, two whole numbers, nothing else.
// A reply fails the key test and is passed over.
std::optional<ProgressStep> read_progress_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  // With exceptions off, broken text gives a discarded value, which is no object and falls out at
  // the next test.
  const Json json = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || json.size() != 1 || !json.contains("progress")) return std::nullopt;
  const Json& step = json["progress"];
  if (!step.is_array() || step.size() != 2 || !step[0].is_number_integer() ||
      !step[1].is_number_integer())
    return std::nullopt;
  // Read wide and narrowed only after the range test: done is at most total and total fits an int,
  // so both casts keep their value. 3 of 10 and 0 of 1 pass; 11 of 10 and 0 of 0 do not.
  const long long done = step[0].get<long long>(), total = step[1].get<long long>();
  if (done < 0 || total < 1 || done > total || total > std::numeric_limits<int>::max())
    return std::nullopt;
  return ProgressStep{static_cast<int>(done), static_cast<int>(total)};
}

std::string reply_line(std::string_view output) {
  // Line ends at the close go first, or rfind would find the last of them and the reply would come
  // out empty. From a step line, a line feed, a reply and "\r\n", just the reply is left; output
  // without a line feed is returned whole.
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.remove_suffix(1);
  const std::size_t end = output.rfind('\n');
  return std::string(end == std::string_view::npos ? output : output.substr(end + 1));
}

}  // namespace redact

#include "worker_protocol.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "redact_pdf/errors.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

using Json = nlohmann::ordered_json;

// Paths and messages are bytes, not always UTF-8, and must arrive unchanged: text that is not
// UTF-8 travels as its bytes in hexadecimal.
Json wire(const std::string& bytes) {
  if (text::is_valid_utf8(bytes)) return bytes;
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) hex.append({digits[c >> 4], digits[c & 15]});
  return Json{{"hex", hex}};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw Json::other_error::create(501, "not a hexadecimal digit", nullptr);
}

std::string unwire(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  const std::string hex = value.at("hex").get<std::string>();
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1])));
  return bytes;
}

Json wire(const std::optional<std::string>& value) { return value ? wire(*value) : Json(nullptr); }

std::optional<std::string> unwire_optional(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return unwire(value);
}

Json wire(const std::vector<std::string>& list) {
  Json array = Json::array();
  for (const auto& item : list) array.push_back(wire(item));
  return array;
}

std::vector<std::string> unwire_list(const Json& array) {
  std::vector<std::string> list;
  for (const auto& item : array) list.push_back(unwire(item));
  return list;
}

// A count of threads: a whole number, at least one.
int unwire_count(const Json& value) {
  if (!value.is_number_integer() || value.get<long long>() < 1 ||
      value.get<long long>() > std::numeric_limits<int>::max())
    throw Json::other_error::create(501, "not a number of threads", nullptr);
  return value.get<int>();
}

ImageHandling unwire_images(const Json& value) {
  const std::string name = value.get<std::string>();
  if (name == "remove") return ImageHandling::Remove;
  if (name == "pixels") return ImageHandling::Pixels;
  throw Json::other_error::create(501, "not a way of handling images", nullptr);
}

}  // namespace

std::string job_text(const WorkerJob& job) {
  const JobOptions& o = job.options;
  const Json options = {{"strip", wire(o.strip)},           {"suffix", wire(o.suffix)},
                        {"label", wire(o.label)},           {"terms", wire(o.terms)},
                        {"terms_file", wire(o.terms_file)}, {"threads", std::max(o.threads, 1)},
                        {"ocr", o.ocr},
                        {"images", o.images == ImageHandling::Pixels ? "pixels" : "remove"}};
  return Json{{"src", wire(job.src)},
              {"options", options},
              {"terms", wire(job.terms)},
              {"patterns", wire(o.patterns)},
              {"parent", job.parent_id}}
      .dump();
}

WorkerJob read_job(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    WorkerJob job;
    job.src = unwire(json.at("src"));
    const Json& o = json.at("options");
    job.options.strip = unwire_optional(o.at("strip"));
    job.options.suffix = unwire(o.at("suffix"));
    job.options.label = unwire_optional(o.at("label"));
    job.options.terms = unwire_optional(o.at("terms"));
    job.options.terms_file = unwire_optional(o.at("terms_file"));
    job.options.threads = unwire_count(o.at("threads"));
    job.options.ocr = o.at("ocr").get<bool>();
    job.options.images = unwire_images(o.at("images"));
    job.terms = unwire_list(json.at("terms"));
    job.options.patterns = unwire_list(json.at("patterns"));
    job.parent_id = json.at("parent").get<long>();
    return job;
  } catch (const Json::exception& e) {
    throw Error(std::string("the worker received no readable job: ") + e.what());
  }
}

std::string result_reply_text(const Result& r) {
  Json hits = Json::array();
  for (const auto& [term, count] : r.hits) hits.push_back(Json::array({wire(term), count}));
  const Json result = {{"src", wire(r.src)}, {"dst", wire(r.dst)},       {"strip", wire(r.strip)},
                       {"hits", hits},       {"leaked", wire(r.leaked)}, {"ok", r.ok},
                       {"notices", wire(r.notices)}};
  return Json{{"result", result}}.dump();
}

std::string failure_reply_text(const std::string& kind, const std::string& message) {
  return Json{{"failure", {{"kind", wire(kind)}, {"message", wire(message)}}}}.dump();
}

std::optional<WorkerReply> read_reply(const std::string& text) {
  try {
    const Json json = Json::parse(text);
    WorkerReply reply;
    if (json.contains("failure")) {
      reply.kind = unwire(json["failure"].at("kind"));
      reply.message = unwire(json["failure"].at("message"));
      return reply;
    }
    const Json& r = json.at("result");
    Result result;
    result.src = unwire(r.at("src"));
    result.dst = unwire(r.at("dst"));
    result.strip = unwire(r.at("strip"));
    for (const auto& hit : r.at("hits"))
      result.hits.emplace_back(unwire(hit.at(0)), hit.at(1).get<int>());
    result.leaked = unwire_list(r.at("leaked"));
    result.ok = r.at("ok").get<bool>();
    result.notices = unwire_list(r.at("notices"));
    reply.result = std::move(result);
    return reply;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

std::string progress_line_text(int done, int total) {
  return Json{{"progress", {done, total}}}.dump() + "\n";
}

std::optional<ProgressStep> read_progress_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const Json json = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || json.size() != 1 || !json.contains("progress")) return std::nullopt;
  const Json& step = json["progress"];
  if (!step.is_array() || step.size() != 2 || !step[0].is_number_integer() ||
      !step[1].is_number_integer())
    return std::nullopt;
  const long long done = step[0].get<long long>(), total = step[1].get<long long>();
  if (done < 0 || total < 1 || done > total || total > std::numeric_limits<int>::max())
    return std::nullopt;
  return ProgressStep{static_cast<int>(done), static_cast<int>(total)};
}

std::string reply_line(std::string_view output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.remove_suffix(1);
  const std::size_t end = output.rfind('\n');
  return std::string(end == std::string_view::npos ? output : output.substr(end + 1));
}

}  // namespace redact

#include "job_json.h"

#include <algorithm>
#include <limits>

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::unwire_optional;
using json_bytes::wire;

// A count of threads: a whole number, at least one.
int unwire_count(const Json& value) {
  if (!value.is_number_integer() || value.get<long long>() < 1 ||
      value.get<long long>() > std::numeric_limits<int>::max())
    throw Json::other_error::create(501, "not a number of threads", nullptr);
  return value.get<int>();
}

}  // namespace

const char* images_name(ImageHandling images) {
  return images == ImageHandling::Pixels ? "pixels" : "remove";
}

ImageHandling unwire_images(const Json& value) {
  const std::string name = value.get<std::string>();
  if (name == "remove") return ImageHandling::Remove;
  if (name == "pixels") return ImageHandling::Pixels;
  throw Json::other_error::create(501, "not a way of handling images", nullptr);
}

Json job_options_json(const JobOptions& o, OptionFields fields) {
  const bool whole = fields == OptionFields::Whole;
  Json json = {{"strip", wire(o.strip)}, {"suffix", wire(o.suffix)}, {"label", wire(o.label)}};
  if (whole) {
    json["terms"] = wire(o.terms);
    json["terms_file"] = wire(o.terms_file);
    json["threads"] = std::max(o.threads, 1);
  }
  json["ocr"] = o.ocr;
  json["images"] = images_name(o.images);
  if (whole && o.output) json["output"] = wire(*o.output);
  return json;
}

JobOptions read_job_options_json(const Json& json, OptionFields fields) {
  JobOptions o;
  o.strip = unwire_optional(json.at("strip"));
  o.suffix = unwire(json.at("suffix"));
  o.label = unwire_optional(json.at("label"));
  o.ocr = json.at("ocr").get<bool>();
  o.images = unwire_images(json.at("images"));
  if (fields == OptionFields::Copy) return o;
  o.terms = unwire_optional(json.at("terms"));
  o.terms_file = unwire_optional(json.at("terms_file"));
  o.threads = unwire_count(json.at("threads"));
  if (json.contains("output")) o.output = unwire(json["output"]);
  return o;
}

}  // namespace redact

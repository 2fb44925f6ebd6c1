#pragma once
// The job's options as JSON, one form for the worker's job and for a plan.
#include <string>

#include "json_bytes.h"
#include "redact_pdf/job_options.h"

namespace redact {

const char* images_name(ImageHandling images);  // "remove" or "pixels"
// Throws json_bytes::Json::exception for any other value.
ImageHandling unwire_images(const json_bytes::Json& value);

// Which options a document holds: a plan those that make its copy (strip, suffix, label, ocr,
// images); a worker's job all of them but the patterns, which both keep beside the options.
enum class OptionFields { Copy, Whole };

json_bytes::Json job_options_json(const JobOptions& options, OptionFields fields);
// The options the fields name, the others as a new JobOptions has them. Throws
// json_bytes::Json::exception for a field that is missing or of the wrong kind.
JobOptions read_job_options_json(const json_bytes::Json& json, OptionFields fields);

}  // namespace redact

#pragma once
// The parts of a job that the worker's job and a plan both write as JSON.
#include <string>

#include "json_bytes.h"
#include "redact_pdf/job_options.h"

namespace redact {

const char* images_name(ImageHandling images);  // "remove" or "pixels"
// Throws json_bytes::Json::exception for any other value.
ImageHandling unwire_images(const json_bytes::Json& value);

}  // namespace redact

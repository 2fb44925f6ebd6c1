#pragma once
// One file's plan as JSON, for the plan document and for the worker that plans or applies it.
#include "json_bytes.h"
#include "redact_pdf/plan.h"

namespace redact {

json_bytes::Json file_plan_json(const FilePlan& plan);
// Throws PlanError, naming the file by its place `index` in the document, or Json::exception.
FilePlan read_file_plan_json(const json_bytes::Json& json, size_t index);

}  // namespace redact

#pragma once
// The plans of a run as a JSON document, as `--plan-out` writes it and `--plan` reads it back.
#include <string>
#include <vector>

#include "redact_pdf/plan.h"

namespace redact {

std::string plan_document_text(const std::vector<FilePlan>& plans);

// Throws PlanError, saying what is wrong and where, when the text is not a plan document this
// engine can carry out: boxes are four finite numbers, every hit's term is one of its file's
// terms, no term is empty. Boxes come back with x0 <= x1 and y0 <= y1.
std::vector<FilePlan> read_plan_document(const std::string& text);

// Writes the document whole: under a temporary name beside path, then renamed over it.
// Throws OutputError.
void save_plan_document(const std::string& path, const std::vector<FilePlan>& plans);

// Throws PlanError when the file cannot be read or is no plan document.
std::vector<FilePlan> load_plan_document(const std::string& path);

}  // namespace redact

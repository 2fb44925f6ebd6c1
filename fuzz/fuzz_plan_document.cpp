// Bytes as a plan document, as --plan reads it after a reviewer (or anyone) edited it. Reading
// either refuses it with a PlanError or gives plans that can be carried out: a suffix that keeps
// the copy beside its source, boxes of finite numbers the right way round, hits of the plan's
// own terms, and a document that reads back as the same plans when written again.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan_json.h"
#include "redact_pdf/redact.h"

namespace {

void require_box(const redact::PlanBox& b) {
  for (const float v : {b.x0, b.y0, b.x1, b.y1})
    if (!std::isfinite(v)) fuzzing::fail("a box with a coordinate that is not finite");
  if (b.x0 > b.x1 || b.y0 > b.y1) fuzzing::fail("a box the wrong way round");
}

void require_sound(const redact::FilePlan& plan) {
  if (plan.options.suffix.empty() || redact::suffix_refusal(plan.options.suffix))
    fuzzing::fail("a suffix that does not keep the copy beside its source: " + plan.options.suffix);
  for (const std::string& term : plan.terms)
    if (term.find_first_not_of(" \t\r\n") == std::string::npos) fuzzing::fail("an empty term");
  for (const redact::PlannedPage& page : plan.pages) {
    if (!std::isfinite(page.width) || !std::isfinite(page.height))
      fuzzing::fail("a page size that is not finite");
    for (const auto* boxes : {&page.strip_boxes, &page.added, &page.redactions, &page.images})
      for (const redact::PlanBox& b : *boxes) require_box(b);
    for (const redact::PlannedHit& hit : page.hits) require_box(hit.box);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<redact::FilePlan> plans;
  try {
    plans = redact::read_plan_document(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const redact::PlanError&) {
    return 0;  // refused, saying why
  }
  for (const redact::FilePlan& plan : plans) require_sound(plan);
  const std::string written = redact::plan_document_text(plans);
  try {
    if (redact::read_plan_document(written) != plans)
      fuzzing::fail("the plans changed on their way back");
  } catch (const redact::PlanError& e) {
    fuzzing::fail(std::string("a plan that was read cannot be read again: ") + e.what());
  }
  return 0;
}

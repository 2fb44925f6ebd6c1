#pragma once
// The review's work off the window thread: planning a file and writing the copy from its edited
// plan, each in a worker process, reported through a mailbox of its own.
#include <memory>
#include <string>
#include <variant>

#include "common/batch_events.h"
#include "common/mailbox.h"
#include "inkveil/batch.h"
#include "redact_pdf/plan.h"

namespace inkveil {

// A file planned for review.
struct Planned {
  redact::FilePlan plan;
};

// Planning: Steps (file 0 of 1) for each page planned, then Planned or Failed.
using PlanEvent = std::variant<batch_event::Steps, Planned, batch_event::Failed>;
// Applying: Steps, then FileDone with the one record, an error record when the copy could not be
// made.
using ApplyEvent = std::variant<batch_event::Steps, batch_event::FileDone>;

// Plans src as a batch would redact it. Throws std::system_error when no thread can be started.
void start_review_plan(std::shared_ptr<Mailbox<PlanEvent>> mailbox, std::string src,
                       std::string strip, BatchChoices choices);

// Writes and checks the copy the plan describes.
void start_review_apply(std::shared_ptr<Mailbox<ApplyEvent>> mailbox, redact::FilePlan plan);

}  // namespace inkveil

#pragma once
// The review's work off the window thread: planning a file and writing the copy from its edited
// plan, each in a worker process, reported through a message queue of its own.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "common/message_queue.h"
#include "inkveil/batch.h"
#include "redact_pdf/plan.h"

namespace inkveil {

// Plans src as a batch would redact it: "step" messages (file 0 of 1) for each page planned,
// then "plan" with the plan or "err" with the diagnostic. Throws std::system_error when no
// thread can be started.
void start_review_plan(std::shared_ptr<MessageQueue> queue, std::string src, std::string strip,
                       BatchChoices choices);

// Writes and checks the copy the plan describes: "step" messages, then "done" with the one
// record, an error record when the copy could not be made.
void start_review_apply(std::shared_ptr<MessageQueue> queue, redact::FilePlan plan);

// Drains the queue on the window thread at once and then every 150 ms, handing each message to
// handle, until a "done", "err" or "plan" was handed on. Lives no longer than owner.
void watch_queue(QObject* owner, std::shared_ptr<MessageQueue> queue,
                 std::function<void(Message)> handle);

}  // namespace inkveil

/*
 * Runs the two slow halves of a review, planning a file and writing its copy, on background
 * threads that hand the work to a worker process. Each thread shares its mailbox with the receiver
 * and posts step counts while the work goes on, then one closing event. A failure inside the work
 * becomes that closing event too, so the window is not left waiting.
 */
#include "review/review_task.h"

#include <utility>

#include "common/background.h"
#include "redact_pdf/worker_process.h"

namespace inkveil {

namespace {

// The callback holds the mailbox and its own copy of src, so it can be called after this function
// has returned.
template <typename Event>
redact::ProgressReport steps_into(const std::shared_ptr<Mailbox<Event>>& mailbox,
                                  const std::string& src) {
  return [mailbox, src](int done, int total) {
    mailbox->post(batch_event::Steps{0, 1, src, done, total});
  };
}

}  // namespace

void start_review_plan(std::shared_ptr<Mailbox<PlanEvent>> mailbox, std::string src,
                       std::string strip, BatchChoices choices) {
  start_background(
      [mailbox = std::move(mailbox), src = std::move(src), strip = std::move(strip), choices] {
        try {
          const std::vector<std::string> terms = batch_terms(strip);
          const redact::WorkerProgram worker = redact::find_worker_program();
          mailbox->post(Planned{
              redact::plan_file_in_worker(src, file_options(strip, choices, 1, batch_patterns()),
                                          terms, worker, steps_into(mailbox, src))});
        } catch (const std::exception& e) {
          mailbox->post(batch_event::Failed{diagnostic(e, "the review")});
        } catch (...) {
          mailbox->post(batch_event::Failed{"Error: unknown failure"});
        }
      });
}

void start_review_apply(std::shared_ptr<Mailbox<ApplyEvent>> mailbox, redact::FilePlan plan) {
  start_background([mailbox = std::move(mailbox), plan = std::move(plan)] {
    // Declared outside the try, so that success and both kinds of failure end in the one FileDone
    // below.
    redact::Result record;
    try {
      const redact::WorkerProgram worker = redact::find_worker_program();
      record = redact::apply_plan_in_worker(plan, worker, 1, steps_into(mailbox, plan.src));
    } catch (const std::exception& e) {
      record = error_record(plan.src, e.what());
    } catch (...) {
      record = error_record(plan.src, "unknown failure");
    }
    mailbox->post(batch_event::FileDone{0, 1, std::move(record)});
  });
}

}  // namespace inkveil

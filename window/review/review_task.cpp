#include "review/review_task.h"

#include <QTimer>
#include <utility>

#include "common/handler_guard.h"
#include "main/batch_worker.h"
#include "redact_pdf/worker_process.h"

namespace inkveil {

namespace {

constexpr int kPollMs = 150;

redact::ProgressReport steps_into(const std::shared_ptr<MessageQueue>& queue,
                                  const std::string& src) {
  return [queue, src](int done, int total) { queue->post(Message::step(0, 1, src, done, total)); };
}

bool last_message(const Message& m) { return m.tag == "done" || m.tag == "err" || m.tag == "plan"; }

}  // namespace

void start_review_plan(std::shared_ptr<MessageQueue> queue, std::string src, std::string strip,
                       BatchChoices choices) {
  start_background(
      [queue = std::move(queue), src = std::move(src), strip = std::move(strip), choices] {
        try {
          const std::vector<std::string> terms = batch_terms(strip);
          const redact::WorkerProgram worker = redact::find_worker_program();
          queue->post(Message::planned(
              redact::plan_file_in_worker(src, file_options(strip, choices, 1, batch_patterns()),
                                          terms, worker, steps_into(queue, src))));
        } catch (const std::exception& e) {
          queue->post(Message::err(diagnostic(e, "the review")));
        } catch (...) {
          queue->post(Message::err("Error: unknown failure"));
        }
      });
}

void start_review_apply(std::shared_ptr<MessageQueue> queue, redact::FilePlan plan) {
  start_background([queue = std::move(queue), plan = std::move(plan)] {
    redact::Result record;
    try {
      const redact::WorkerProgram worker = redact::find_worker_program();
      record = redact::apply_plan_in_worker(plan, worker, 1, steps_into(queue, plan.src));
    } catch (const std::exception& e) {
      record = error_record(plan.src, e.what());
    } catch (...) {
      record = error_record(plan.src, "unknown failure");
    }
    queue->post(Message::done({std::move(record)}));
  });
}

void watch_queue(QObject* owner, std::shared_ptr<MessageQueue> queue,
                 std::function<void(Message)> handle) {
  auto* timer = new QTimer(owner);
  timer->setInterval(kPollMs);
  const auto drain = [timer, queue = std::move(queue), handle = std::move(handle)] {
    while (auto message = queue->take()) {
      // Stopped first: the handler may show a box, whose event loop would drain again.
      const bool last = last_message(*message);
      if (last) timer->stop();
      guard([&] { handle(std::move(*message)); });
      if (last) {
        timer->deleteLater();
        return;
      }
    }
  };
  QObject::connect(timer, &QTimer::timeout, owner, drain);
  timer->start();
  QTimer::singleShot(0, timer, drain);
}

}  // namespace inkveil

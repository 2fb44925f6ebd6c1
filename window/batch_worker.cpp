#include "batch_worker.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "inkveil/batch.h"

namespace inkveil {

namespace {

std::atomic<int> running_workers{0};

void run_batch(const std::shared_ptr<MessageQueue>& queue, const std::vector<std::string>& files,
               const std::string& strip, const BatchChoices& choices) {
  const int count = static_cast<int>(files.size());
  try {
    auto records = run_engine(
        files, strip, choices,
        [&queue](int index, int files_count) { queue->post(Message::prog(index, files_count)); },
        [&](int index, int done, int total) {
          queue->post(
              Message::step(index, count, files[static_cast<std::size_t>(index)], done, total));
        });
    queue->post(Message::done(std::move(records)));
  } catch (const std::exception& e) {
    queue->post(Message::err(diagnostic(e)));
  } catch (...) {
    queue->post(Message::err("Error: unknown failure"));
  }
}

}  // namespace

void start_background(std::function<void()> body) {
  ++running_workers;
  try {
    std::thread([body = std::move(body)] {
      body();
      --running_workers;
    }).detach();
  } catch (...) {
    --running_workers;
    throw;
  }
}

void start_batch_worker(std::shared_ptr<MessageQueue> queue, std::vector<std::string> files,
                        std::string strip, BatchChoices choices) {
  start_background([queue = std::move(queue), files = std::move(files), strip = std::move(strip),
                    choices] { run_batch(queue, files, strip, choices); });
}

bool batch_worker_running() { return running_workers.load() > 0; }

}  // namespace inkveil

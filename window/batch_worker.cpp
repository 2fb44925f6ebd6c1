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
               const std::string& strip) {
  try {
    auto records = run_engine(
        files, strip, [&queue](int index, int count) { queue->post(Message::prog(index, count)); });
    queue->post(Message::done(std::move(records)));
  } catch (const std::exception& e) {
    queue->post(Message::err(diagnostic(e)));
  } catch (...) {
    queue->post(Message::err("Error: unknown failure"));
  }
}

}  // namespace

void start_batch_worker(std::shared_ptr<MessageQueue> queue, std::vector<std::string> files,
                        std::string strip) {
  ++running_workers;
  try {
    std::thread([queue = std::move(queue), files = std::move(files), strip = std::move(strip)] {
      run_batch(queue, files, strip);
      --running_workers;
    }).detach();
  } catch (...) {
    --running_workers;
    throw;
  }
}

bool batch_worker_running() { return running_workers.load() > 0; }

}  // namespace inkveil

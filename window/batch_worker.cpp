/*
 * Runs a batch on a detached thread that reports to the window only through the message queue.
 * start_batch_worker() packs its inputs into a closure for start_background(), and run_batch()
 * turns the engine's callbacks into messages there, closing with "done" or "err". A shared counter
 * covers each body from before its thread starts until it returns.
 */
#include "batch_worker.h"

#include <atomic>
#include <exception>
#include <set>
#include <thread>
#include <utility>

#include "inkveil/batch.h"
#include "inkveil/settings.h"

namespace inkveil {

namespace {

std::atomic<int> running_workers{0};

// The files of the batch that no record answers, each once, in batch order.
std::vector<std::string> left_undone(const std::vector<std::string>& files,
                                     const std::vector<redact::Result>& records) {
  // Seeding the set with the recorded files lets one insert drop both answered files and repeats:
  // files a, b, b, c with a record for a give b, c.
  std::set<std::string> seen;
  for (const auto& r : records) seen.insert(r.src);
  std::vector<std::string> undone;
  for (const auto& file : files)
    if (seen.insert(file).second) undone.push_back(file);
  return undone;
}

void run_batch(const std::shared_ptr<MessageQueue>& queue, const std::vector<std::string>& files,
               const std::string& strip, const BatchChoices& choices, std::stop_token stop) {
  const int count = static_cast<int>(files.size());
  try {
    auto records = run_engine(
        files, strip, choices,
        [&queue](int index, int files_count) { queue->post(Message::prog(index, files_count)); },
        [&](int index, int done, int total) {
          queue->post(
              Message::step(index, count, files[static_cast<std::size_t>(index)], done, total));
        },
        stored_jobs(load_config()), stop,
        [&](int index, const redact::Result& record) {
          queue->post(Message::file_done(index, count, record));
        });
    std::vector<std::string> undone;
    // Must come before the records are moved into the message on the next line; without a stop the
    // list stays empty.
    if (stop.stop_requested()) undone = left_undone(files, records);
    Message done = Message::done(std::move(records), std::move(undone));
    // Message::done() takes no count, so it is filled in here.
    done.count = count;
    queue->post(std::move(done));
  } catch (const std::exception& e) {
    // An exception leaving a thread would terminate the program, and the window waits for a
    // closing message to clear its busy state.
    queue->post(Message::err(diagnostic(e)));
  } catch (...) {
    queue->post(Message::err("Error: unknown failure"));
  }
}

}  // namespace

void start_background(std::function<void()> body) {
  // Counted before the thread exists, so batch_worker_running() cannot miss one that is just
  // starting; the catch takes the count back when no thread was made.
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
                        std::string strip, BatchChoices choices, std::stop_token stop) {
  // The closure owns everything it uses, since the detached thread may outlive the caller's
  // variables.
  start_background([queue = std::move(queue), files = std::move(files), strip = std::move(strip),
                    choices,
                    stop = std::move(stop)] { run_batch(queue, files, strip, choices, stop); });
}

bool batch_worker_running() { return running_workers.load() > 0; }

}  // namespace inkveil

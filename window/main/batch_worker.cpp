/*
 * Runs one batch on a background thread and reports it through mailbox events. The arguments move
 * into the thread's closure, run_engine calls back as pages and files are done, and each callback
 * posts an event. The run ends by posting Done or Failed, which the window needs to leave its busy
 * state.
 */
#include "main/batch_worker.h"

#include <exception>
#include <set>
#include <utility>

#include "common/background.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"

namespace inkveil {

namespace {

// The files of the batch that no record answers, each once, in batch order.
std::vector<std::string> left_undone(const std::vector<std::string>& files,
                                     const std::vector<redact::Result>& records) {
  // Starts with the recorded sources and then takes in each file it meets, so insert succeeds just
  // once per unanswered path: files a, b, b with a record for a give b alone.
  std::set<std::string> seen;
  for (const auto& r : records) seen.insert(r.src);
  std::vector<std::string> undone;
  for (const auto& file : files)
    if (seen.insert(file).second) undone.push_back(file);
  return undone;
}

void run_batch(const std::shared_ptr<Mailbox<BatchEvent>>& mailbox,
               const std::vector<std::string>& files, const std::string& strip,
               const BatchChoices& choices, std::stop_token stop) {
  const int count = static_cast<int>(files.size());
  try {
    auto records = run_engine(
        files, strip, choices,
        [&mailbox](int index, int files_count) {
          mailbox->post(batch_event::Progress{index, files_count});
        },
        [&](int index, int done, int total) {
          mailbox->post(batch_event::Steps{index, count, files[static_cast<std::size_t>(index)],
                                           done, total});
        },
        stored_jobs(load_config()), stop,
        [&](int index, const redact::Result& record) {
          mailbox->post(batch_event::FileDone{index, count, record});
        });
    std::vector<std::string> undone;
    // Must come before the records are moved into Done, since it reads their sources.
    if (stop.stop_requested()) undone = left_undone(files, records);
    mailbox->post(batch_event::Done{std::move(records), std::move(undone), count});
  } catch (const std::exception& e) {
    // An exception leaving the thread's function would end the whole program, so it becomes an
    // event that the window can show.
    mailbox->post(batch_event::Failed{diagnostic(e)});
  } catch (...) {
    mailbox->post(batch_event::Failed{"Error: unknown failure"});
  }
}

}  // namespace

void start_batch_worker(std::shared_ptr<Mailbox<BatchEvent>> mailbox,
                        std::vector<std::string> files, std::string strip, BatchChoices choices,
                        std::stop_token stop) {
  start_background([mailbox = std::move(mailbox), files = std::move(files),
                    strip = std::move(strip), choices,
                    stop = std::move(stop)] { run_batch(mailbox, files, strip, choices, stop); });
}

}  // namespace inkveil

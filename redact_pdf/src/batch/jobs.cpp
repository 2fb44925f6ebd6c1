#include "redact_pdf/jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/thread_budget.h"

namespace redact {

namespace {

// One spelling for every name of a file, so that "a.pdf" and "./a.pdf" meet.
std::string file_key(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path p = fs::weakly_canonical(fs::absolute(platform::native_path(path), error), error);
  if (error) p = fs::absolute(platform::native_path(path), error).lexically_normal();
  return platform::utf8_path(p);
}

// The failure being handled, as a file's failure.
FileFailure current_failure() {
  try {
    throw;
  } catch (const std::exception& e) {
    return {failure_kind(e), e.what()};
  } catch (...) {
    return {"Error", "unknown failure"};
  }
}

// One file of the run.
struct Slot {
  enum State { Waiting, Running, Done, Left };  // Left: stopped, or never started
  State state = Waiting;
  std::size_t source = 0;
  std::string src_key, dst_key;
  std::optional<Result> result;  // nothing: gone since named
  std::optional<FileFailure> failure;

  bool meets(const Slot& other) const {
    return src_key == other.src_key || src_key == other.dst_key || dst_key == other.src_key ||
           dst_key == other.dst_key;
  }
};

class Runner {
 public:
  Runner(const JobRun& run, const JobEvents& events) : run_(run), events_(events) {
    for (std::size_t i = 0; i < run.sources.size(); ++i) {
      if (run.sources[i].kind != SourceKind::file) continue;
      if (i < run.already_done.size() && run.already_done[i]) continue;
      Slot slot;
      slot.source = i;
      const std::string& src = run.sources[i].path;
      slot.src_key = file_key(src);
      // The copy's name as the run starts, to keep files that meet apart; a file whose options
      // cannot be had fails as it starts.
      try {
        slot.dst_key = file_key(copy_path(src, options_at(i)));
      } catch (...) {
      }
      slots_.push_back(std::move(slot));
    }
  }

  void run() {
    const std::size_t workers =
        std::min(slots_.size(), static_cast<std::size_t>(std::max(run_.jobs, 1)));
    // The run's own stop, for a handler that fails, joined to the caller's.
    std::stop_callback forward(run_.stop, [this] { stop(); });
    std::vector<std::thread> threads;
    // Joins on every way out, also when a handler throws, so no worker outlives the run.
    struct Joiner {
      Runner& runner;
      std::vector<std::thread>& threads;
      ~Joiner() {
        runner.stop();
        for (auto& t : threads) t.join();
      }
    } joiner{*this, threads};
    JobEvent started;
    started.kind = JobEvent::Kind::started;
    events_(started);
    if (workers > 1)
      for (std::size_t w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });

    std::size_t next_slot = 0;
    for (std::size_t i = 0; i < run_.sources.size(); ++i) {
      const Source& source = run_.sources[i];
      if (next_slot < slots_.size() && slots_[next_slot].source == i) {
        Slot& slot = slots_[next_slot++];
        if (workers <= 1) {
          run_slot(slot, threads_for_file(run_.jobs, slots_.size() - next_slot + 1));
        } else {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return slot.state == Slot::Done || slot.state == Slot::Left; });
        }
        if (slot.state == Slot::Done) report(slot);
        continue;
      }
      if (stop_.stop_requested()) continue;
      JobEvent event;
      event.kind = JobEvent::Kind::skipped;
      event.index = i;
      event.source = &source;
      event.already_done = i < run_.already_done.size() && run_.already_done[i];
      events_(event);
    }
  }

 private:
  // The options of the source at `index`, with its own copy path where the run names one.
  JobOptions options_at(std::size_t index) const {
    JobOptions options = run_.options_of ? run_.options_of(index) : run_.options;
    if (index < run_.outputs.size() && !run_.outputs[index].empty())
      options.output = run_.outputs[index];
    return options;
  }

  void stop() {
    stop_.request_stop();
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  void report(const Slot& slot) {
    JobEvent event;
    event.kind = JobEvent::Kind::reported;
    event.index = slot.source;
    event.source = &run_.sources[slot.source];
    event.result = slot.result ? &*slot.result : nullptr;
    event.failure = slot.failure ? &*slot.failure : nullptr;
    events_(event);
    if (!slot.result) return;
    for (const std::string& notice : slot.result->notices) {
      JobEvent said = event;
      said.kind = JobEvent::Kind::notice;
      said.notice = &notice;
      events_(said);
    }
  }

  // Redacts the slot's file on this thread with `threads` for its pages; Left when the run was
  // stopped first or meanwhile.
  void run_slot(Slot& slot, int threads) {
    if (stop_.stop_requested()) {
      slot.state = Slot::Left;
      return;
    }
    const std::size_t index = slot.source;
    const std::string& src = run_.sources[index].path;
    try {
      if (!run_.report_gone || platform::entry_exists(src)) {
        JobOptions options = options_at(index);
        options.threads = threads;
        ProgressReport steps = [&](int done, int total) {
          JobEvent event;
          event.kind = JobEvent::Kind::progress;
          event.index = index;
          event.source = &run_.sources[index];
          event.done = done;
          event.total = total;
          std::lock_guard lock(events_mutex_);
          events_(event);
        };
        slot.result = run_.task ? run_.task(index, options, steps, stop_.get_token())
                                : redact_file_in_worker(src, options, run_.terms, run_.worker,
                                                        steps, stop_.get_token());
      }
    } catch (...) {
      if (stop_.stop_requested()) {
        slot.state = Slot::Left;
        return;
      }
      slot.failure = current_failure();
    }
    if (slot.failure) slot.result = error_record(src, slot.failure->message);
    try {
      JobEvent event;
      event.kind = JobEvent::Kind::finished;
      event.index = index;
      event.source = &run_.sources[index];
      event.result = slot.result ? &*slot.result : nullptr;
      event.failure = slot.failure ? &*slot.failure : nullptr;
      std::lock_guard lock(events_mutex_);
      events_(event);
    } catch (...) {
      slot.failure = current_failure();
      slot.result = error_record(src, slot.failure->message);
    }
    slot.state = Slot::Done;
  }

  // The first waiting file that no earlier unfinished file meets.
  Slot* next_ready() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].state != Slot::Waiting) continue;
      const bool blocked = std::any_of(
          slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(i), [&](const Slot& s) {
            return (s.state == Slot::Waiting || s.state == Slot::Running) && s.meets(slots_[i]);
          });
      if (!blocked) return &slots_[i];
    }
    return nullptr;
  }

  bool work_left() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const Slot& s) { return s.state == Slot::Waiting; });
  }

  // The files running and those that will still start.
  std::size_t files_left() const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
      return s.state == Slot::Running || s.state == Slot::Waiting;
    }));
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stop_.stop_requested()) {
        for (Slot& s : slots_)
          if (s.state == Slot::Waiting) s.state = Slot::Left;
        changed_.notify_all();
        return;
      }
      if (!work_left()) return;
      Slot* slot = next_ready();
      if (!slot) {
        changed_.wait(lock);
        continue;
      }
      slot->state = Slot::Running;
      const int threads = threads_for_file(run_.jobs, files_left());
      Slot own = *slot;  // worked on outside the lock; only this thread has it while Running
      lock.unlock();
      run_slot(own, threads);
      lock.lock();
      *slot = std::move(own);
      changed_.notify_all();
    }
  }

  const JobRun& run_;
  const JobEvents& events_;
  std::stop_source stop_;
  std::mutex events_mutex_;  // progress and finished events come one at a time
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
};

}  // namespace

std::vector<Source> file_sources(const std::vector<std::string>& paths) {
  std::vector<Source> sources;
  for (const std::string& path : paths) sources.push_back({path, SourceKind::file, {}});
  return sources;
}

JobRun files_run(const std::vector<std::string>& paths, const JobOptions& options,
                 const std::vector<std::string>& terms, const WorkerProgram& worker, int jobs) {
  JobRun run;
  run.sources = file_sources(paths);
  run.options = options;
  run.terms = terms;
  run.worker = worker;
  run.jobs = jobs;
  return run;
}

void run_jobs(const JobRun& run, const JobEvents& events) { Runner(run, events).run(); }

}  // namespace redact

#include "redact_pdf/worker_process.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/paths.h"
#include "platform/processes.h"
#include "progress_lines.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "worker_end.h"
#include "worker_environment.h"
#include "worker_protocol.h"

namespace redact {

namespace {

std::chrono::seconds time_limit_from_environment() {
  const std::string value = platform::environment_variable(FILE_TIME_LIMIT_VARIABLE).value_or("");
  if (value.empty()) return DEFAULT_FILE_TIME_LIMIT;
  const std::string_view text(value);
  long long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 1)
    throw Error(std::string(FILE_TIME_LIMIT_VARIABLE) +
                " is not a whole number of seconds: " + value);
  return std::chrono::seconds(seconds);
}

// What lies at and beside the output before the worker starts, so that afterwards only what
// this worker left is removed.
struct OutputBefore {
  std::set<std::string> temporaries;
  std::optional<platform::FileIdentity> copy;
};

OutputBefore look_at_output(const std::string& dst) {
  OutputBefore before;
  for (auto& name : temporaries_of(dst)) before.temporaries.insert(std::move(name));
  before.copy = platform::file_identity(dst);
  return before;
}

// A copy renamed into place is another file; the one there before stays the same file.
bool copy_replaced(const std::string& dst, const OutputBefore& before) {
  const std::optional<platform::FileIdentity> now = platform::file_identity(dst);
  return now && now != before.copy;
}

// A worker that was killed or crashed may have left its temporary file, or a copy it renamed
// into place but never checked; neither may stay to be taken for a finished copy.
void remove_what_the_worker_left(const std::string& src, const std::string& dst,
                                 const OutputBefore& before) {
  std::error_code ignored;
  for (const std::string& name : temporaries_of(dst))
    if (!before.temporaries.contains(name))
      std::filesystem::remove(platform::native_path(name), ignored);
  if (copy_replaced(dst, before) && !same_file(src, dst))
    std::filesystem::remove(platform::native_path(dst), ignored);
}

struct WorkerRun {
  std::optional<WorkerReply> reply;  // or why the worker ended without one:
  std::string abnormal_end;
};

// Runs one job in a worker. A worker that ends without a reply may have left a half-written copy
// beside or under the output name; that is removed.
// A stop asked for ends the worker at once (Stopped is thrown) and removes what it left.
WorkerRun run_worker_job(WorkerJob job, const WorkerProgram& worker, const ProgressReport& progress,
                         std::stop_token stop) {
  if (stop.stop_requested()) throw Stopped();
  job.parent_id = platform::own_process_id();
  const std::string dst = copy_path(job.src, job.options);
  const OutputBefore before = look_at_output(dst);
  const std::string text = job_text(job);
  ProgressLines steps(progress);
  platform::OutputListener listener;
  if (progress) listener = [&steps](std::string_view piece) { steps.feed(piece); };
  platform::ChildEnd end;
  try {
    end = platform::run_child(worker.path, text, worker.time_limit, listener, stop,
                              worker_environment());
  } catch (...) {
    // A report that failed, or a stop, killed the worker, which may have been writing the copy.
    remove_what_the_worker_left(job.src, dst, before);
    throw;
  }
  if (end.how == platform::ChildEnd::How::Exited && end.code == 0) {
    if (auto reply = read_reply(reply_line(end.output))) return {std::move(reply), {}};
  }
  remove_what_the_worker_left(job.src, dst, before);
  return {std::nullopt, abnormal_end_message(end, worker)};
}

}  // namespace

std::string abnormal_end_message(const platform::ChildEnd& end, const WorkerProgram& worker) {
  switch (end.how) {
    case platform::ChildEnd::How::TimedOut:
      return "the PDF library made no progress on this file for " +
             std::to_string(worker.time_limit.count()) + " seconds";
    case platform::ChildEnd::How::Signalled:
      return "the PDF library crashed on this file (" + platform::crash_description(end.code) + ")";
    case platform::ChildEnd::How::Exited:
      break;
  }
  return "the PDF library crashed on this file (exit status " + std::to_string(end.code) + ")";
}

WorkerProgram find_worker_program(std::optional<std::chrono::seconds> time_limit) {
  WorkerProgram worker;
  const std::string named = platform::environment_variable(WORKER_PROGRAM_VARIABLE).value_or("");
  worker.path = !named.empty()
                    ? named
                    : platform::join_path(platform::running_program_folder(),
                                          platform::program_file_name(WORKER_PROGRAM_NAME));
  if (!platform::is_runnable_file(worker.path))
    throw Error("the worker program " + worker.path +
                " is missing; it belongs beside the program that runs the batch");
  worker.time_limit = time_limit ? *time_limit : time_limit_from_environment();
  return worker;
}

Result redact_file_in_worker(const std::string& src, const JobOptions& options,
                             const std::vector<std::string>& terms, const WorkerProgram& worker,
                             const ProgressReport& progress, std::stop_token stop) {
  const WorkerRun run = run_worker_job({src, options, terms, 0, WorkerTask::Redact, std::nullopt},
                                       worker, progress, stop);
  if (!run.reply) return error_record(src, run.abnormal_end);
  if (!run.reply->result) throw WorkerFailure(run.reply->kind, run.reply->message);
  return std::move(*run.reply->result);
}

FilePlan plan_file_in_worker(const std::string& src, const JobOptions& options,
                             const std::vector<std::string>& terms, const WorkerProgram& worker,
                             const ProgressReport& progress, std::stop_token stop) {
  const WorkerRun run = run_worker_job({src, options, terms, 0, WorkerTask::Plan, std::nullopt},
                                       worker, progress, stop);
  if (!run.reply) throw Error("cannot plan " + src + ": " + run.abnormal_end);
  if (!run.reply->plan) throw WorkerFailure(run.reply->kind, run.reply->message);
  return std::move(*run.reply->plan);
}

Result apply_plan_in_worker(const FilePlan& plan, const WorkerProgram& worker, int threads,
                            const ProgressReport& progress, std::stop_token stop) {
  JobOptions options = plan.options;
  options.threads = threads;
  const WorkerRun run = run_worker_job({plan.src, options, plan.terms, 0, WorkerTask::Apply, plan},
                                       worker, progress, stop);
  if (!run.reply) return error_record(plan.src, run.abnormal_end);
  if (!run.reply->result) throw WorkerFailure(run.reply->kind, run.reply->message);
  return std::move(*run.reply->result);
}

}  // namespace redact

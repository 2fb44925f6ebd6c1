#pragma once
// What the batch and its worker process tell each other, as JSON: the job on the worker's
// standard input; on its standard output a line for each step of the file, then the result or
// the failure as the last line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/result.h"

namespace redact {

// What the worker does with the file: redact it, only plan it, or carry out a plan.
enum class WorkerTask { Redact, Plan, Apply };

struct WorkerJob {
  std::string src;
  JobOptions options;
  std::vector<std::string> terms;
  long parent_id = 0;  // the batch's process, which the worker must not outlive
  WorkerTask task = WorkerTask::Redact;
  std::optional<FilePlan> plan;  // the plan to carry out
};

struct WorkerReply {
  std::optional<Result> result;  // or a plan, or the failure:
  std::optional<FilePlan> plan;
  std::string kind, message;
};

std::string job_text(const WorkerJob& job);
// Throws Error when the text is not a job.
WorkerJob read_job(const std::string& text);

std::string result_reply_text(const Result& result);
std::string plan_reply_text(const FilePlan& plan);
std::string failure_reply_text(const std::string& kind, const std::string& message);
// Nothing when the text is not a whole reply.
std::optional<WorkerReply> read_reply(const std::string& text);

struct ProgressStep {
  int done = 0, total = 0;
};

// One step, ended by a line feed: {"progress":[done,total]}.
std::string progress_line_text(int done, int total);
// Nothing when the line, without its line end, is no step of 0 <= done <= total, total > 0.
std::optional<ProgressStep> read_progress_line(std::string_view line);
// The reply in the worker's whole output: its last line that is not empty. The reply holds no
// line feed of its own, so the step lines before it never reach it.
std::string reply_line(std::string_view output);

}  // namespace redact

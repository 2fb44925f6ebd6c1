#pragma once
// What the batch and its worker process tell each other, as JSON: the job on the worker's
// standard input, the result or the failure on its standard output.
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/result.h"

namespace redact {

struct WorkerJob {
  std::string src;
  JobOptions options;
  std::vector<std::string> terms;
  long parent_id = 0;  // the batch's process, which the worker must not outlive
};

struct WorkerReply {
  std::optional<Result> result;  // or the failure:
  std::string kind, message;
};

std::string job_text(const WorkerJob& job);
// Throws Error when the text is not a job.
WorkerJob read_job(const std::string& text);

std::string result_reply_text(const Result& result);
std::string failure_reply_text(const std::string& kind, const std::string& message);
// Nothing when the text is not a whole reply.
std::optional<WorkerReply> read_reply(const std::string& text);

}  // namespace redact

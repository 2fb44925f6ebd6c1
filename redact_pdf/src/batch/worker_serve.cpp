#include <iostream>
#include <iterator>

#include "platform/processes.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/library.h"
#include "redact_pdf/page_render_worker.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/worker_process.h"
#include "worker_protocol.h"

namespace redact {

int serve_worker_job(std::istream& in, std::ostream& out) {
  const std::string text(std::istreambuf_iterator<char>(in), {});
  if (serve_render_job(text, out)) return out ? 0 : 1;
  std::string reply;
  try {
    const WorkerJob job = read_job(text);
    if (!platform::end_with_parent(job.parent_id)) return 1;  // nobody is waiting for the copy
    // A file on one thread uses this process's one context alone; helpers for more threads
    // have contexts of their own.
    Library library(job.options.threads <= 1 ? Library::Users::OneThread
                                             : Library::Users::SeveralThreads);
    Context context(library);
    // Each step on a line of its own, flushed at once, for a window that shows the pages pass;
    // the file's threads report one at a time. A lost line costs the file nothing.
    const ProgressReport report_step = [&out](int done, int total) {
      try {
        out << progress_line_text(done, total);
        out.flush();
      } catch (...) {
      }
    };
    switch (job.task) {
      case WorkerTask::Redact:
        reply =
            result_reply_text(redact_file(job.src, job.options, job.terms, context, report_step));
        break;
      case WorkerTask::Plan:
        reply = plan_reply_text(plan_file(job.src, job.options, job.terms, context, report_step));
        break;
      case WorkerTask::Apply:
        reply = result_reply_text(apply_plan(*job.plan, context, report_step, job.options.threads));
        break;
    }
  } catch (const std::exception& e) {
    reply = failure_reply_text(failure_kind(e), e.what());
  } catch (...) {
    reply = failure_reply_text("Error", "unknown failure");
  }
  out << reply;
  out.flush();
  return out ? 0 : 1;
}

}  // namespace redact

#include "page_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "helper_context.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// The pages still to hand out, and what the tasks threw, one slot per page.
class PageQueue {
 public:
  PageQueue(int pages, const PageTask& task)
      : pages_(pages), task_(task), errors_(static_cast<size_t>(pages)) {}

  // Takes pages until none is left or a task has failed.
  void work(fz_context* ctx, pdf_document* doc) {
    while (!failed_.load(std::memory_order_acquire)) {
      const int page = next_.fetch_add(1, std::memory_order_relaxed);
      if (page >= pages_) return;
      try {
        task_(ctx, doc, page);
      } catch (...) {
        errors_[static_cast<size_t>(page)] = std::current_exception();
        failed_.store(true, std::memory_order_release);
      }
    }
  }

  bool failed() const { return failed_.load(std::memory_order_acquire); }

  bool work_left() const {
    return !failed_.load(std::memory_order_acquire) &&
           next_.load(std::memory_order_relaxed) < pages_;
  }

  // Pages are handed out in order, so every page before the lowest failed one has run.
  void rethrow_first_failure() const {
    for (const std::exception_ptr& error : errors_)
      if (error) std::rethrow_exception(error);
  }

 private:
  const int pages_;
  const PageTask& task_;
  std::atomic<int> next_{0};
  std::atomic<bool> failed_{false};
  std::vector<std::exception_ptr> errors_;
};

void help(fz_context* ctx, const PdfFile& file, const DocumentSetup& setup, PageQueue& queue) {
  if (!queue.work_left()) return;  // the others were quicker than this one's open
  mupdf::Document doc;
  try {
    doc = mupdf::Document(ctx, file.open(ctx));
    if (setup) setup(ctx, doc.get());
  } catch (...) {
    return;  // the caller's thread and the other helpers take this one's pages
  }
  queue.work(ctx, doc.get());
}

// The helpers' contexts are made here, on the caller's thread: making one reads the caller's
// context, which the caller's thread goes on using while the helpers run.
class Helpers {
 public:
  Helpers(fz_context* ctx, int count) {
    for (int i = 0; i < count; ++i) {
      auto helper = std::make_unique<HelperContext>(ctx);
      if (!helper->get()) break;  // without locks to share, no helper: fewer threads
      contexts_.push_back(std::move(helper));
    }
  }
  ~Helpers() {
    for (std::thread& thread : threads_) thread.join();
  }
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;

  void start(const PdfFile& file, const DocumentSetup& setup, PageQueue& queue) {
    for (const auto& helper : contexts_) {
      try {
        threads_.emplace_back(help, helper->get(), std::cref(file), std::cref(setup),
                              std::ref(queue));
      } catch (const std::system_error&) {
        return;  // no more threads to be had: the ones running do the pages
      }
    }
  }

  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  std::vector<std::unique_ptr<HelperContext>> contexts_;  // outlive the threads
  std::vector<std::thread> threads_;
};

}  // namespace

void run_page_tasks(fz_context* ctx, pdf_document* doc, const PdfFile& file, int threads,
                    const PageTask& task, const DocumentSetup& setup, const CallerWork& meanwhile) {
  const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  // Threads beyond the machine's only hold more copies of the document in memory.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const int helpers = std::min({threads, pages, cores > 0 ? cores : threads}) - 1;
  PageQueue queue(std::max(pages, 0), task);
  std::exception_ptr meanwhile_failed;
  auto run_meanwhile = [&] {
    if (!meanwhile || queue.failed()) return;
    try {
      meanwhile();
    } catch (...) {
      meanwhile_failed = std::current_exception();
    }
  };
  if (helpers <= 0) {
    queue.work(ctx, doc);
    run_meanwhile();
  } else {
    Helpers running(ctx, helpers);
    running.start(file, setup, queue);
    run_meanwhile();
    queue.work(ctx, doc);
    running.join();
  }
  queue.rethrow_first_failure();
  if (meanwhile_failed) std::rethrow_exception(meanwhile_failed);
}

}  // namespace redact

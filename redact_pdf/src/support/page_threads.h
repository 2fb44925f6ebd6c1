#pragma once
// One function run over the pages of one PDF file on several threads. MuPDF never lets two
// threads use one document, so every thread but the caller's opens the file for itself, in a
// context of its own (helper_context.h).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf_file.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

// Called on each document a helper thread opens, before its first page: what the caller did
// to its own document (repairs, a rebuilt page tree) so that every thread sees the same pages.
using DocumentSetup = std::function<void(fz_context*, pdf_document*)>;
using PageTask = std::function<void(fz_context*, pdf_document*, int page)>;
// Work of the calling thread on ctx and doc that needs no page results: with helpers it runs
// while they take the first pages, on one thread after the pages.
using CallerWork = std::function<void()>;

// Runs task for every page of doc, which is the caller's open document of file. Up to
// `threads` threads (no more than the machine's cores) take the pages one at a time in page order:
// the calling thread with ctx and doc, each other thread with a context made from ctx
// (HelperContext) and its own document of file; a helper that cannot open it leaves its pages to
// the others. What a task makes in its thread's context (objects, fonts, text pages) must not
// outlive the task or reach another thread; its result must be plain data. Once a task has thrown
// no further page is started; when all threads have ended, the exception of the lowest failed page
// is rethrown, the one a run page after page would have ended with. With one thread, or one page,
// everything happens on the calling thread with ctx and doc. What `meanwhile` throws is rethrown
// after that, unless a page failed; once a page has failed on one thread it does not run.
void run_page_tasks(fz_context* ctx, pdf_document* doc, const PdfFile& file, int threads,
                    const PageTask& task, const DocumentSetup& setup = nullptr,
                    const CallerWork& meanwhile = nullptr);

// per_page(ctx, doc, page) for every page, as run_page_tasks runs it; the results in page order.
template <typename PerPage>
auto map_pages(fz_context* ctx, pdf_document* doc, const PdfFile& file, int threads,
               PerPage&& per_page, const DocumentSetup& setup = nullptr,
               const CallerWork& meanwhile = nullptr) {
  using T = decltype(per_page(ctx, doc, 0));
  const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  std::vector<std::optional<T>> slots(static_cast<size_t>(pages > 0 ? pages : 0));
  run_page_tasks(
      ctx, doc, file, threads,
      [&](fz_context* page_ctx, pdf_document* page_doc, int page) {
        slots[static_cast<size_t>(page)].emplace(per_page(page_ctx, page_doc, page));
      },
      setup, meanwhile);
  std::vector<T> results;
  results.reserve(slots.size());
  for (std::optional<T>& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace redact

// A function over a file's pages on several threads: the results of a run page after page, no
// document used by two threads, and the failure a run page after page would end with.
#include "page_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "page_text.h"
#include "pdf_builder.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using redact::mupdf::guarded;

// The case "every page" further down lists the indices 0 to 8 by hand and has to follow a change
// of this number.
constexpr int kPages = 9;

// The closing "word" ends the number, so the word of page 1 would not be found inside that of page
// 10.
std::string page_word(int page) { return "Sheet" + std::to_string(page + 1) + "word"; }

// What one page's task saw: the page's text and where it ran.
struct Seen {
  std::string text;
  // The thread, context and document serve as identities to compare after the run. A helper's
  // pointers must not be followed then, as its document may be closed.
  std::thread::id thread;
  fz_context* ctx = nullptr;
  pdf_document* doc = nullptr;
};

// Works only with the context and document it is handed, never with the fixture's, so it can run
// on a helper's thread. The text is returned as a string of its own and outlives the page, which
// is dropped on return.
Seen read_page(fz_context* ctx, pdf_document* doc, int index) {
  redact::mupdf::FzPage page(ctx,
                             guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, index); }));
  fz_stext_options options{};
  redact::mupdf::StextPage text(
      ctx, guarded(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); }));
  return {redact::plain_text(ctx, text.get()), std::this_thread::get_id(), ctx, doc};
}

class PageThreads : public testing::Test {
 protected:
  // The document can be opened only once the file is written, so it starts out empty as a member
  // and is assigned here.
  void SetUp() override {
    fixture::PdfBuilder b;
    for (int i = 0; i < kPages; ++i)
      b.add_page().content = fixture::text(72, 700, 12, page_word(i));
    b.save(path);
    doc = redact::mupdf::Document(
        ctx, guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  }

  // The order of the members matters: path is built from dir and context from library. Destruction
  // runs the other way, so the document is dropped while its context still exists and the
  // directory goes last.
  fixture::TempDir dir;
  const std::string path = dir.file("pages.pdf");
  redact::Library library;
  redact::Context context{library};
  fz_context* ctx = context.get();
  redact::mupdf::Document doc;
};

TEST_F(PageThreads, ResultsInPageOrderAndNoDocumentOnTwoThreads) {
  for (int i = 0; i < kPages; ++i)  // the fixture's page order, as a second reader sees it
    ASSERT_NE(fixture::pdftotext(path, i + 1).find(page_word(i)), std::string::npos) << i;
  // From a single thread through one per page to more threads than there are pages.
  for (const int threads : {1, 2, 3, 4, kPages, 32}) {
    const std::vector<Seen> seen = redact::map_pages(ctx, doc.get(), path, threads, read_page);
    ASSERT_EQ(seen.size(), size_t(kPages)) << threads;
    // Each map keeps the first partner seen for a key. emplace leaves an existing entry alone and
    // returns it, so a second thread for a document, or a second document for a context, shows up
    // as a mismatch below.
    std::map<pdf_document*, std::thread::id> thread_of_doc;
    std::map<fz_context*, pdf_document*> doc_of_ctx;
    for (int i = 0; i < kPages; ++i) {
      const Seen& s = seen[size_t(i)];
      EXPECT_NE(s.text.find(page_word(i)), std::string::npos) << threads << " threads, page " << i;
      // The three identities have to agree: the caller's document, context and thread occur
      // together or not at all.
      const bool callers = s.doc == doc.get();
      EXPECT_EQ(callers, s.ctx == ctx) << "the caller's document goes with the caller's context";
      EXPECT_EQ(callers, s.thread == std::this_thread::get_id()) << threads << ", page " << i;
      EXPECT_EQ(thread_of_doc.emplace(s.doc, s.thread).first->second, s.thread)
          << "a document on two threads";
      EXPECT_EQ(doc_of_ctx.emplace(s.ctx, s.doc).first->second, s.doc);
    }
    // An upper bound only, as a helper may come too late to get a page. With 32 threads the limit
    // is the 9 pages.
    EXPECT_LE(thread_of_doc.size(), size_t(std::min(threads, kPages))) << threads;
    if (threads == 1) {
      EXPECT_EQ(thread_of_doc.size(), 1u);
    }
  }
}

TEST_F(PageThreads, ThrowsWhatTheLowestFailedPageThrewAfterEveryPageBeforeItRan) {
  const struct {
    const char* name;
    std::set<int> failing;
  } cases[] = {
      {"one page in the middle", {4}},
      {"the first page", {0}},
      {"the last page", {kPages - 1}},
      {"two pages", {6, 2}},
      {"every page", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    // A set is sorted, so its first element is the lowest page: 2 for {6, 2}.
    const int lowest = *c.failing.begin();
    for (const int threads : {1, 2, 4, kPages}) {
      // Pages on different threads write here at the same time. Atomics keep the flags
      // independent, where a vector<bool> would pack them into shared words and make the writes a
      // data race.
      std::vector<std::atomic<bool>> ran(kPages);
      try {
        redact::map_pages(ctx, doc.get(), path, threads,
                          [&](fz_context* page_ctx, pdf_document* page_doc, int page) {
                            // Set before the throw, so that a failing page counts as run too.
                            ran[size_t(page)] = true;
                            if (c.failing.count(page))
                              throw std::runtime_error("page " + std::to_string(page));
                            return read_page(page_ctx, page_doc, page).text;
                          });
        ADD_FAILURE() << c.name << ", " << threads << " threads: no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "page " + std::to_string(lowest))
            << c.name << ", " << threads << " threads";
      }
      // With several threads, pages after the failed one may or may not have run, so nothing is
      // asserted about them. Those before it must have run, or a lower failure could have been
      // missed.
      for (int page = 0; page <= lowest; ++page)
        EXPECT_TRUE(ran[size_t(page)]) << c.name << ", " << threads << " threads, page " << page;
      // One thread goes in page order and stops at the failure: when page 4 fails, pages 5 to 8
      // stay untouched.
      if (threads == 1) {
        for (int page = lowest + 1; page < kPages; ++page)
          EXPECT_FALSE(ran[size_t(page)]) << c.name << ": page " << page << " after the failure";
      }
    }
  }
}

// The documents the helpers open are set up as the caller's was, before their first page.
TEST_F(PageThreads, EveryHelpersDocumentIsSetUpBeforeItsFirstPage) {
  // The page function and the setup run on several threads and share set_up, so both take the
  // lock.
  std::mutex mutex;
  std::set<pdf_document*> set_up;
  bool caller_set_up = false;
  const std::vector<bool> ready = redact::map_pages(
      ctx, doc.get(), path, 4,
      [&](fz_context*, pdf_document* page_doc, int) {
        std::lock_guard lock(mutex);
        // The caller's document counts as ready without an entry in the set, because the setup is
        // not run for it.
        return page_doc == doc.get() || set_up.count(page_doc) > 0;
      },
      [&](fz_context*, pdf_document* helper_doc) {
        std::lock_guard lock(mutex);
        if (helper_doc == doc.get()) caller_set_up = true;
        set_up.insert(helper_doc);
      });
  EXPECT_EQ(std::count(ready.begin(), ready.end(), true), kPages);
  // The caller has set up its own document before the call; a second setup would repeat that work.
  EXPECT_FALSE(caller_set_up);
}

// A helper that cannot open the file, or whose setup fails, costs time only: the caller's
// thread reads its pages.
TEST_F(PageThreads, HelpersThatCannotOpenTheFileLeaveTheirPagesToTheCaller) {
  const auto failing_setup = [](fz_context*, pdf_document*) {
    throw std::runtime_error("cannot set up");
  };
  const struct {
    const char* name;
    std::string path;
    redact::DocumentSetup setup;
  } cases[] = {
      {"no such file", dir.file("gone.pdf"), nullptr},
      {"not a PDF", dir.file("notpdf.pdf"), nullptr},
      {"setup fails", path, failing_setup},
  };
  fixture::write_file(dir.file("notpdf.pdf"), "this is not a PDF\n");
  for (const auto& c : cases) {
    // The path is used by helpers alone. The caller's pages come from doc, which is already open
    // on the good file, so a wrong path cannot cost a result.
    const std::vector<Seen> seen = redact::map_pages(ctx, doc.get(), c.path, 4, read_page, c.setup);
    ASSERT_EQ(seen.size(), size_t(kPages)) << c.name;
    for (int i = 0; i < kPages; ++i) {
      // Every page has to come from the caller's document, which shows that no helper got as far
      // as reading one.
      EXPECT_EQ(seen[size_t(i)].doc, doc.get()) << c.name << ", page " << i;
      EXPECT_NE(seen[size_t(i)].text.find(page_word(i)), std::string::npos) << c.name;
    }
  }
}

// MuPDF's process-wide state is guarded by the caller's locks; a context without any has none
// to share, and its pages stay on its own thread.
TEST(PageThreadsWithoutLocks, EveryPageOnTheCallersThread) {
  fixture::TempDir dir;
  const std::string path = dir.file("pages.pdf");
  fixture::PdfBuilder b;
  for (int i = 0; i < 4; ++i) b.add_page().content = fixture::text(72, 700, 12, page_word(i));
  b.save(path);
  // The second argument is the table of lock functions, and null means none. redact::Context is
  // left out here because the test needs a bare context.
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  ASSERT_NE(ctx, nullptr);
  {
    // The inner block ends the document's life before the context is dropped, which its destructor
    // still needs.
    redact::mupdf::Document doc(ctx,
                                guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
    const std::vector<Seen> seen = redact::map_pages(ctx, doc.get(), path, 4, read_page);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(seen[size_t(i)].ctx, ctx) << i;
      EXPECT_NE(seen[size_t(i)].text.find(page_word(i)), std::string::npos) << i;
    }
  }
  fz_drop_context(ctx);
}

}  // namespace

namespace {

// The caller's own work runs once, on the caller's thread and document, beside the pages; what
// it throws comes after a page's failure, as it would run after the pages on one thread.
TEST_F(PageThreads, TheCallersOwnWorkRunsOnceBesideThePagesAndFailsAfterThem) {
  // The outcome must not depend on the number of threads, so one thread and four go through the
  // same checks.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    int runs = 0;
    std::thread::id where;
    const std::vector<Seen> seen = redact::map_pages(
        ctx, doc.get(), path, threads, read_page, nullptr, [&] {
          ++runs;
          where = std::this_thread::get_id();
          // Uses the caller's document while helpers may be reading pages, which is allowed
          // because this runs on the caller's own thread.
          EXPECT_EQ(guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); }), kPages);
        });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    ASSERT_EQ(seen.size(), size_t(kPages));
    for (int i = 0; i < kPages; ++i)
      EXPECT_NE(seen[size_t(i)].text.find(page_word(i)), std::string::npos) << i;

    const auto meanwhile_throws = [] { throw std::runtime_error("caller"); };
    // All pages succeed here, so the exception of the caller's work is the one that has to come
    // out.
    try {
      redact::map_pages(ctx, doc.get(), path, threads, read_page, nullptr, meanwhile_throws);
      ADD_FAILURE() << "the caller's failure was lost";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "caller");
    }
    // Both fail now. Whichever happens first in time, the page's exception has to win, as in a run
    // where the caller's work follows the pages.
    try {
      redact::map_pages(
          ctx, doc.get(), path, threads,
          [](fz_context*, pdf_document*, int page) -> int {
            // The index counts from 0 and this message from 1, so index 2 is reported as "page 3".
            if (page == 2) throw std::runtime_error("page 3");
            return page;
          },
          nullptr, meanwhile_throws);
      ADD_FAILURE() << "the page's failure was lost";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "page 3");
    }
  }
}

}  // namespace

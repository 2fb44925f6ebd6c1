/*
 * Checks the setup that every PDF call here rests on: a Library, a Context made from it, and the
 * fz_context that the MuPDF calls take. MuPDF reports errors by long jumps, so calls that can fail
 * run inside guarded, and the failure arrives as a redact::PdfError. The tests cover that change,
 * a library meant for one thread, and one library used by two threads. Each Context is declared
 * after its Library and so is destroyed before it.
 */
#include "redact_pdf/library.h"

#include <gtest/gtest.h>
#include <mupdf/pdf.h>

#include <thread>

#include "helper_context.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "test_dir.h"

namespace {

using redact::mupdf::guarded;

TEST(Library, MupdfErrorsBecomeExceptionsWithMupdfMessage) {
  redact::Library library;
  redact::Context context(library);
  fz_context* ctx = context.get();
  try {
    guarded(ctx, [&] { return pdf_open_document(ctx, "/nonexistent/file.pdf"); });
    FAIL() << "no exception";
  } catch (const redact::PdfError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
  }
}

// A library for one thread takes no allocation lock (taking it twice on one thread would wait
// for ever), and keeps the other locks, so that its context still clones and still lends them
// to the helpers of a file's pages.
TEST(Library, ForOneThreadTheAllocationLockIsNone) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  for (int i = 0; i < 2; ++i) b.add_page().content = fixture::text(72, 700, 12, "Hello");
  b.save(dir.file("a.pdf"));
  redact::Library library(redact::Library::Users::OneThread);
  redact::Context context(library);
  fz_context* ctx = context.get();
  ctx->locks.lock(ctx->locks.user, FZ_LOCK_ALLOC);
  ctx->locks.lock(ctx->locks.user, FZ_LOCK_ALLOC);
  ctx->locks.unlock(ctx->locks.user, FZ_LOCK_ALLOC);
  ctx->locks.unlock(ctx->locks.user, FZ_LOCK_ALLOC);
  redact::mupdf::Document doc(
      ctx, guarded(ctx, [&] { return pdf_open_document(ctx, dir.file("a.pdf").c_str()); }));
  EXPECT_EQ(guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); }), 2);
  const redact::HelperContext helper(ctx);
  EXPECT_NE(helper.get(), nullptr);
}

// Only the library, the directory and the file on disk are shared. Each of the 20 rounds makes a
// fresh Context, because MuPDF does not allow two threads to use one fz_context at the same time.
TEST(Library, TwoThreadsOpenTheirOwnDocumentsAtOnce) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  for (int i = 0; i < 3; ++i) b.add_page().content = fixture::text(72, 700, 12, "Hello");
  b.save(dir.file("a.pdf"));
  redact::Library library;
  auto work = [&] {
    for (int round = 0; round < 20; ++round) {
      redact::Context context(library);
      fz_context* ctx = context.get();
      redact::mupdf::Document doc(
          ctx, guarded(ctx, [&] { return pdf_open_document(ctx, dir.file("a.pdf").c_str()); }));
      EXPECT_EQ(guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); }), 3);
    }
  };
  std::thread t1(work), t2(work);
  // Both threads use library and dir by reference, so they must end before these locals are
  // destroyed.
  t1.join();
  t2.join();
}

}  // namespace

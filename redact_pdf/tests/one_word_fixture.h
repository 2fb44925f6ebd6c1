#pragma once
// Fixtures of one page that draws "Plan", with one word put into one place by the test, and the
// copies made of them: a plain one (saved as the engine saves, nothing removed) and a redacted one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "test_dir.h"

class OneWordFixture : public ::testing::Test {
 public:
  // Puts the word into its place; the page already draws "Plan" with /F1.
  using Build = std::function<void(fixture::PdfBuilder&, fixture::Page&, const std::string& word)>;

 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  std::string write(const Build& build, const std::string& word, const std::string& name) {
    fixture::PdfBuilder b;
    auto& page = b.add_page(1000, 700);
    page.content = fixture::text(50, 500, 12, "Plan");
    build(b, page, word);
    b.save(dir.file(name));
    return dir.file(name);
  }
  std::string plain_copy(const std::string& src) {
    fz_context* ctx = context.get();
    redact::mupdf::Document doc(
        ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
    redact::name_copy(*redact::save_copy(ctx, doc.get(), src + ".plain.pdf"));
    return src + ".plain.pdf";
  }
  redact::Result redact(const std::string& src, const std::string& term) {
    redact::JobOptions o;
    o.strip = "none";
    return redact::redact_file(src, o, {term}, context);
  }
};

// After a page's marks are applied, the document holds no plain copy of its rewritten content:
// what the page uses is deflated, the passes' leftovers are empty. The copy is unchanged by it.
#include "redaction_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "page_geometry.h"
#include "pdf_builder.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "save_copy.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using redact::mupdf::guarded;

// pdf_load_stream runs the stream's filters, so a search in the returned string sees plain
// operators even where the stored bytes are deflated. The bytes are copied out by length before
// buf drops its storage, so a zero byte does not cut the text short.
std::string stream_text(fz_context* ctx, pdf_obj* ref) {
  redact::mupdf::Buffer buf(ctx, guarded(ctx, [&] { return pdf_load_stream(ctx, ref); }));
  unsigned char* data = nullptr;
  const size_t n = fz_buffer_storage(ctx, buf.get(), &data);
  return std::string(reinterpret_cast<const char*>(data), n);
}

TEST(PageMarks, APageKeepsOnlyDeflatedContentItUses) {
  fixture::TempDir dir;
  fixture::PdfBuilder pdf;
  // Both pages get the same content, so the second page's marks run on a document whose object
  // table the first page's marks have already lengthened.
  for (int p = 0; p < 2; ++p) {
    fixture::Page& page = pdf.add_page(600, 400);
    page.content = fixture::text(50, 300, 12, "keep this line") +
                   fixture::text(50, 100, 12, "SECRET") + fixture::line(40, 200, 500, 200) +
                   "/F1 Do\n";
    fixture::Form form;
    form.name = "F1";
    form.content = fixture::text(300, 300, 10, "form text") + fixture::line(300, 250, 320, 250);
    page.forms.push_back(form);
    page.with_image = true;
    page.content += fixture::image(400, 50, 40, 40);
  }
  pdf.save(dir.file("a.pdf"));

  redact::Library library;
  redact::Context context(library);
  fz_context* ctx = context.get();
  redact::mupdf::Document doc(
      ctx, guarded(ctx, [&] { return pdf_open_document(ctx, dir.file("a.pdf").c_str()); }));
  for (int p = 0; p < 2; ++p) {
    redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), p); }));
    const redact::PageGeometry geometry = redact::page_geometry(ctx, page.get());
    redact::PageMarks marks(geometry);
    // The builder counts y up from the page's foot, a mark counts it down from the top. On this
    // 400 high page SECRET's baseline at 100 becomes 300, inside 280..310, while "keep this line"
    // at 300 becomes 100 and stays outside.
    marks.mark(fz_make_rect(40, 280, 120, 310));   // SECRET, page space (y down)
    // The line at y 250 becomes 150, inside 140..160; the form's text at 300 becomes 100 and has
    // to survive.
    marks.mark(fz_make_rect(290, 140, 330, 160));  // the form's short line
    // New objects are numbered from the end of the table, so this bound, read after the page is
    // loaded and before apply, separates what apply adds for this page from everything older.
    const int first_new = guarded(ctx, [&] { return pdf_xref_len(ctx, doc.get()); });
    marks.apply(ctx, doc.get(), page.get());

    pdf_obj* contents =
        guarded(ctx, [&] { return pdf_dict_get(ctx, page->obj, PDF_NAME(Contents)); });
    ASSERT_TRUE(pdf_is_indirect(ctx, contents));
    EXPECT_GE(pdf_to_num(ctx, contents), first_new);
    EXPECT_TRUE(
        pdf_name_eq(ctx, pdf_dict_get(ctx, contents, PDF_NAME(Filter)), PDF_NAME(FlateDecode)));
    EXPECT_NE(stream_text(ctx, contents).find("keep this line"), std::string::npos);
    const int end = guarded(ctx, [&] { return pdf_xref_len(ctx, doc.get()); });
    for (int num = first_new; num < end; ++num) {
      redact::mupdf::Obj ref(
          ctx, guarded(ctx, [&] { return pdf_new_indirect(ctx, doc.get(), num, 0); }));
      if (!pdf_is_stream(ctx, ref.get())) continue;
      // The filter has to be this one name: an array of filters counts as not deflated, and such a
      // stream passes only if it is empty.
      const bool deflated =
          pdf_name_eq(ctx, pdf_dict_get(ctx, ref.get(), PDF_NAME(Filter)), PDF_NAME(FlateDecode));
      EXPECT_TRUE(deflated || stream_text(ctx, ref.get()).empty())
          << "page " << p << " object " << num;
    }
  }
  redact::name_copy(*redact::save_copy(ctx, doc.get(), dir.file("b.pdf")));
  const std::string text = fixture::pdftotext(dir.file("b.pdf"));
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  // Pages count from 1 here, from 0 in the loop above. Each is read by itself, so that text kept
  // on one page cannot hide its loss on the other.
  for (int p = 1; p <= 2; ++p) {
    const std::string page_text = fixture::pdftotext(dir.file("b.pdf"), p);
    EXPECT_NE(page_text.find("keep this line"), std::string::npos) << page_text;
    EXPECT_NE(page_text.find("form text"), std::string::npos) << page_text;
  }
  EXPECT_TRUE(fixture::qpdf_check(dir.file("b.pdf")));
}

}  // namespace

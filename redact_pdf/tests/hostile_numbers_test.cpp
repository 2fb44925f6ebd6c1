// Numbers that are no numbers, from a file or a plan: every coordinate stays a number within
// reach of the page, or the file is refused; a mark is never silently left unapplied. (A
// segment with no place is no title block's edge: edge_detection_test.cpp.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/plan_json.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

class HostileNumbers : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  std::string save(const fixture::PdfBuilder& b, const std::string& name = "sheet.pdf") {
    b.save(dir.file(name));
    return dir.file(name);
  }
  static redact::JobOptions options(const char* strip) {
    redact::JobOptions o;
    o.strip = strip;
    o.ocr = false;
    return o;
  }
};

// A plan box as large as a float covers the page; one past a float's range is refused.
TEST_F(HostileNumbers, PlanBoxesAsLargeAsAFloatCoverThePageAndLargerOnesAreRefused) {
  fixture::PdfBuilder b;
  b.add_page(600, 400, 90).content = fixture::text(100, 300, 12, "Secret Kegonsa");
  const std::string src = save(b);
  redact::FilePlan plan = redact::plan_file(src, options("none"), {}, context);
  plan.pages.at(0).added.push_back({-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f});
  const redact::Result r = redact::apply_plan(plan, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(fixture::pdftotext(r.dst).find("Secret"), std::string::npos);
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;

  std::string text = redact::plan_document_text({plan});
  const size_t at = text.find("3.39999");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 7, "3.50000");
  try {
    redact::read_plan_document(text);
    ADD_FAILURE() << "a box past a float's range was read";
  } catch (const redact::Error& e) {
    EXPECT_NE(std::string(e.what()).find("not a finite number"), std::string::npos) << e.what();
  }
}

// The file's own Redact annotation, with integers too long for 64 bits: poppler and qpdf read
// a box over the page, MuPDF [0 0 0 0]. It is applied as the file writes it.
TEST_F(HostileNumbers, RedactAnnotationWithOverlongIntegersIsApplied) {
  const std::string big = "100000000000000000000000000000000000000";
  fixture::PdfBuilder b;
  auto& page = b.add_page(600, 400);
  page.content = fixture::text(100, 300, 12, "Secret Kegonsa");
  page.extra = "/Annots [{obj:1}]";
  b.objects = {"<< /Type /Annot /Subtype /Redact /Rect [-" + big + " -" + big + " " + big + " " +
               big + "] >>"};
  const redact::Result r = redact::redact_file(save(b), options("none"), {}, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(fixture::pdftotext(r.dst).find("Secret"), std::string::npos)
      << fixture::pdftotext(r.dst);
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

// The same annotation kept in an object stream (reached through a cross-reference stream), where
// its bytes are read from the stream's own header and offsets.
TEST_F(HostileNumbers, RedactAnnotationWithOverlongIntegersInAnObjectStreamIsApplied) {
  const std::string big = "100000000000000000000000000000000000000";
  const std::string content = "BT /F1 12 Tf 100 300 Td (Secret Kegonsa) Tj ET";
  const std::string annot = "<< /Type /Annot /Subtype /Redact /Rect [-" + big + " -" + big + " " +
                            big + " " + big + "] >>";
  const std::string header = "5 0 ";
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R "
          "/Resources << /Font << /F1 6 0 R >> >> /Annots [5 0 R] >>"},
      {4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
              "\nendstream"},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {7, "<< /Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Length " +
              std::to_string(header.size() + annot.size()) + " >>\nstream\n" + header + annot +
              "\nendstream"}};
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [num, body] : objects) {
    offsets[num] = pdf.size();
    pdf += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  // Rows of the cross-reference stream: type (1 byte), field 2 (4 bytes), field 3 (2 bytes).
  const auto row = [](int type, size_t a, int b) {
    std::string r(1, char(type));
    for (int shift = 24; shift >= 0; shift -= 8) r += char((a >> shift) & 0xff);
    return r + char((b >> 8) & 0xff) + char(b & 0xff);
  };
  const size_t xref_at = pdf.size();
  std::string rows = row(0, 0, 65535);
  for (int num = 1; num <= 8; ++num)
    rows += num == 5 ? row(2, 7, 0) : row(1, num == 8 ? xref_at : offsets[num], 0);
  pdf += "8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Length " +
         std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\n" +
         "startxref\n" + std::to_string(xref_at) + "\n%%EOF\n";
  fixture::write_file(dir.file("stream.pdf"), pdf);
  const redact::Result r = redact::redact_file(dir.file("stream.pdf"), options("none"), {}, context);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(fixture::pdftotext(r.dst).find("Secret"), std::string::npos)
      << fixture::pdftotext(r.dst);
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

}  // namespace

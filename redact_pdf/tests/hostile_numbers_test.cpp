// Numbers that are no numbers, from a file or a plan: every coordinate stays a number within
// reach of the page, or the file is refused; a mark is never silently left unapplied. (A
// segment with no place is no title block's edge: edge_detection_test.cpp.)
#include <gtest/gtest.h>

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

}  // namespace

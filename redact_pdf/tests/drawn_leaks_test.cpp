// A name the check reads in what the copy shows, though the plan missed it, is marked and the
// copy written again, so that it comes out clean; an occurrence the reviewer chose to keep stays
// and is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph_outlines.h"
#include "pdf_builder.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

class DrawnLeak : public testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  const std::vector<std::string> terms = {"Hargreaves"};

  std::string sheet() {
    fixture::PdfBuilder pdf;
    pdf.add_page(420, 300).content =
        fixture::rect_stroke(10, 10, 400, 280) + fixture::text(30, 30, 10, "Plan") +
        fixture::filled_lettering(context.get(), "Hargreaves", {120, 150, 14, 0});
    const std::string src = dir.file("sheet.pdf");
    pdf.save(src);
    return src;
  }
  redact::JobOptions options(bool ocr) {
    redact::JobOptions o;
    o.strip = "none";
    o.ocr = ocr;
    return o;
  }
};

TEST_F(DrawnLeak, TheCheckFindsIsMarkedAndTheCopyWrittenAgain) {
  const std::string src = sheet();
  // Planned without reading what is drawn, applied with it: only the check reads the name.
  redact::FilePlan plan = redact::plan_file(src, options(false), terms, context);
  ASSERT_TRUE(plan.pages.at(0).hits.empty());
  plan.options.ocr = true;
  const redact::Result r = redact::apply_plan(plan, context);
  EXPECT_TRUE(r.ok) << (r.leaked.empty() ? "" : r.leaked[0]);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Hargreaves", 1}}));
  EXPECT_FALSE(fixture::tesseract_reads(r.dst, 1, "Hargreaves"));
  EXPECT_NE(fixture::pdftotext(r.dst).find("Plan"), std::string::npos);
}

TEST_F(DrawnLeak, KeptByTheReviewerStaysAndIsReported) {
  const std::string src = sheet();
  redact::FilePlan plan = redact::plan_file(src, options(true), terms, context);
  ASSERT_EQ(plan.pages.at(0).hits.size(), 1u);
  plan.pages[0].hits[0].rejected = true;
  const redact::Result r = redact::apply_plan(plan, context);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.leaked, terms);
  EXPECT_TRUE(fixture::tesseract_reads(r.dst, 1, "Hargreaves"));
}

}  // namespace

// Where the leak check still finds a term: the page and the place on it, or outside the pages,
// and these places travel with the record from the worker process into the audit report.
#include <gtest/gtest.h>

#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/audit_report.h"
#include "test_dir.h"
#include "worker_protocol.h"

namespace {

// Page 1 clean, page 2 "ACME" near the top left of a rotated-free page, and "Orbis" in the
// document information only.
std::string leaking_pdf() {
  fixture::PdfBuilder pdf;
  pdf.add_page(600, 400).content = fixture::text(50, 300, 12, "clean sheet");
  pdf.add_page(600, 400).content = fixture::text(100, 350, 12, "ACME");
  pdf.info = "/Title (Orbis)";
  return pdf.bytes();
}

TEST(LeakPlaces, PageAndPlaceOfEachTermAndThoseOutsideThePagesLast) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("l.pdf"), leaking_pdf());
  redact::Library library;
  redact::Context context(library);
  std::vector<redact::LeakPlace> places;
  const auto leaked = redact::leak_check(context.get(), dir.file("l.pdf"), {"ACME", "Orbis"}, {}, 1,
                                         {}, nullptr, &places);
  EXPECT_EQ(leaked, (std::vector<std::string>{"ACME", "Orbis"}));
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].term, "ACME");
  EXPECT_EQ(places[0].page, 2);
  EXPECT_EQ(places[0].found, "text");
  ASSERT_TRUE(places[0].has_box());
  // PDF y 350 of a page 400 high is 50 from the top; the word starts at x 100.
  EXPECT_NEAR(places[0].x0, 100, 2);
  EXPECT_LT(places[0].y0, 50);
  EXPECT_GT(places[0].y1, 45);
  EXPECT_EQ(places[1].term, "Orbis");
  EXPECT_EQ(places[1].page, 0);
  EXPECT_EQ(places[1].found, "file");
  EXPECT_FALSE(places[1].has_box());

  // Without asking for places the answer is the same.
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("l.pdf"), {"ACME", "Orbis"}), leaked);

  redact::Result record;
  record.src = dir.file("l.pdf");
  record.dst = dir.file("l.pdf");
  record.leaked = leaked;
  record.leak_places = places;
  const auto reply = redact::read_reply(redact::result_reply_text(record));
  ASSERT_TRUE(reply && reply->result);
  EXPECT_EQ(reply->result->leak_places, places);

  const std::string report = redact::audit_report_json({record});
  EXPECT_NE(report.find("the copy still holds \\\"ACME\\\" - page 2 at x 100, y "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("the copy still holds \\\"Orbis\\\" - outside the pages"),
            std::string::npos);
  EXPECT_NE(report.find("\"leaks\""), std::string::npos);
}

}  // namespace

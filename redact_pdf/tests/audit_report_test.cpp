// The audit report: what it says of each file, and what it must never say.
#include "redact_pdf/audit_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/redact.h"
#include "test_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using fixture::text;

// Builds a small PDF in a temporary folder and redacts it for the term ACME. library is declared
// before context, which is constructed from it and so must be made after it and destroyed before
// it.
class AuditReport : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  // A sheet whose strip takes a firm's name, with a term in the drawing, an image under the
  // term's box, and the term in the document's author.
  redact::Result redacted(const std::string& name = "a.pdf") {
    fixture::PdfBuilder b;
    fixture::Page& page = b.add_page(612, 792);
    page.content = text(72, 700, 12, "ACME site plan") + fixture::image(70, 695, 20, 10) +
                   text(560, 400, 8, "Quillhaven Partners");
    page.with_image = true;
    b.info = "/Author (ACME Corp Privately)";
    b.save(dir.file(name));
    redact::JobOptions options;
    // Read as a share of the 612-point width, 0.90 falls at x = 550.8, left of the firm's name at
    // 560 and right of the drawing's ACME at 72.
    options.strip = "0.90";
    options.ocr = false;
    return redact::redact_file(dir.file(name), options, {"ACME"}, context);
  }
};

// Puts three results into one report and checks them in the order given: a real run, an edited
// copy of its result, and an error record for a file that gave no copy.
TEST_F(AuditReport, SaysWhatWentFromEachPageAndTheVerdictButNothingThatWasRemoved) {
  const redact::Result clean = redacted();
  ASSERT_TRUE(clean.ok);
  redact::Result leaking = clean;
  // Only the result's fields change while the files on disk stay the same, so the leaking verdict
  // has to come from ok and leaked.
  leaking.ok = false;
  leaking.leaked = {"ACME"};
  const redact::Result failed =
      redact::error_record(dir.file("b.pdf"), "cannot open b.pdf: the document needs a password");

  // Kept as raw text as well as parsed, because the last loop searches the entire report, keys and
  // paths included.
  const std::string text = redact::audit_report_json({clean, leaking, failed});
  const Json report = Json::parse(text);
  EXPECT_EQ(report["inkveil_report"], 1);
  const Json& files = report["files"];
  ASSERT_EQ(files.size(), 3u);

  const Json& first = files[0];
  EXPECT_EQ(first["verdict"], "clean");
  EXPECT_EQ(first["reasons"], Json::array());
  EXPECT_EQ(first["source"]["sha256"], redact::file_digest(clean.src));
  EXPECT_EQ(first["copy"]["path"], clean.dst);
  EXPECT_EQ(first["copy"]["sha256"], redact::file_digest(clean.dst));
  EXPECT_EQ(first["strip"], "fixed 0.90");
  ASSERT_EQ(first["pages"].size(), 1u);
  const Json& page = first["pages"][0];
  EXPECT_EQ(page["strip"], "fixed 0.90");
  // One hit, although ACME is also in the author entry: that one is counted under
  // carrier_texts_removed instead.
  EXPECT_EQ(page["hits"], Json::parse(R"([{"term":"ACME","count":1}])"));
  EXPECT_EQ(page["images_removed"], 1);
  EXPECT_EQ(page["images_blanked"], 0);
  EXPECT_EQ(first["carrier_texts_removed"], 1);

  EXPECT_EQ(files[1]["verdict"], "leaking");
  EXPECT_EQ(files[1]["reasons"], Json::parse(R"(["the copy still holds \"ACME\""])"));
  EXPECT_EQ(files[2]["verdict"], "error");
  EXPECT_TRUE(files[2]["copy"].is_null());
  EXPECT_EQ(files[2]["reasons"],
            Json::parse(R"(["cannot open b.pdf: the document needs a password"])"));

  // What the strip and the author's entry held besides the term stays out of the report.
  for (const char* removed : {"Quillhaven", "Partners", "Privately", "Corp"})
    EXPECT_EQ(text.find(removed), std::string::npos) << removed;
}

// A cell a spreadsheet would run as a formula gets a quote in front; the "-" of no hits stays.
TEST(AuditReportCsv, CellsThatWouldRunAsFormulasAreKeptText) {
  const struct {
    std::string src, cell;
  } cases[] = {
      {"=HYPERLINK(\"x\").pdf", "\"'=HYPERLINK(\"\"x\"\").pdf\""},
      {"+1.pdf", "'+1.pdf"},
      {"-2.pdf", "'-2.pdf"},
      {"@SUM(A1).pdf", "'@SUM(A1).pdf"},
      {"\tx.pdf", "'\tx.pdf"},
      {"\rx.pdf", "\"'\rx.pdf\""},
      {"plain.pdf", "plain.pdf"},
  };
  for (const auto& c : cases) {
    const redact::Result r = redact::error_record(c.src, "not found");
    const std::string csv = redact::audit_report_csv({r});
    EXPECT_NE(csv.find("\r\n" + c.cell + ",,,,error,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",-,0,0,"), std::string::npos) << csv;
  }
}

TEST_F(AuditReport, IsSavedWholeAsCsvOrJsonByItsName) {
  const redact::Result result = redacted("plan, rev 2.pdf");
  redact::save_audit_report(dir.file("report.CSV"), {result});
  const std::string csv = fixture::read_file(dir.file("report.CSV"));
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBF"
                      "source,source_sha256,copy,copy_sha256,verdict,reasons,strip,hits,"
                      "images_removed,images_blanked,carrier_texts_removed\r\n"))
      << csv;
  EXPECT_NE(csv.find("\"" + dir.file("plan, rev 2.pdf") + "\"," + redact::file_digest(result.src)),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",clean,,fixed 0.90,ACMEx1,1,0,1\r\n"), std::string::npos) << csv;

  redact::save_audit_report(dir.file("report.json"), {result});
  EXPECT_EQ(Json::parse(fixture::read_file(dir.file("report.json")))["files"].size(), 1u);

  // A folder that is not there: an error, and nothing left behind.
  EXPECT_THROW(redact::save_audit_report(dir.file("missing/report.json"), {result}),
               redact::OutputError);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace

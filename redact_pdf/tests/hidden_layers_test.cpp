// Text in a layer that is switched off is still in the file: it must be masked and checked.
#include <gtest/gtest.h>

#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

// A page with visible text, text in a layer that is off, and text in a membership dictionary
// over that layer (policy AllOn, so hidden as well).
std::string layered_pdf() {
  fixture::PdfBuilder pdf;
  pdf.objects = {
      "<< /Type /OCG /Name (Layer) >>",
      "<< /Type /OCMD /OCGs [{obj:1}] /P /AllOn >>",
  };
  pdf.catalog_extra =
      "/OCProperties << /OCGs [{obj:1}] /D << /OFF [{obj:1}] /Order [{obj:1}] >> >>";
  auto& page = pdf.add_page(600, 400);
  page.resources_extra = "/Properties << /oc1 {obj:1} /md {obj:2} >>";
  page.content =
      "BT /F1 12 Tf 50 300 Td (Visible text) Tj ET\n"
      "/OC /oc1 BDC BT /F1 12 Tf 50 200 Td (Hidden ACME Ltd) Tj ET EMC\n"
      "/OC /md BDC BT /F1 12 Tf 50 100 Td (Policy SECRET) Tj ET EMC\n";
  return pdf.bytes();
}

TEST(HiddenLayers, TextInAHiddenLayerIsMaskedAndTheLayerStaysHidden) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("l.pdf"), layered_pdf());
  // A viewer does not show it, yet it is in the file.
  EXPECT_EQ(fixture::pdftotext(dir.file("l.pdf")).find("ACME"), std::string::npos);
  redact::Library library;
  redact::Context context(library);
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("l.pdf"), {"ACME Ltd", "SECRET", "Visible"}),
            (std::vector<std::string>{"ACME Ltd", "SECRET", "Visible"}));

  redact::JobOptions o;
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("l.pdf"), o, {"ACME Ltd", "SECRET"}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"ACME Ltd", 1}, {"SECRET", 1}}));
  EXPECT_TRUE(r.ok);
  const std::string decoded = fixture::run_command("qpdf --qdf --object-streams=disable " +
                                                   fixture::shell_quote(r.dst) + " - 2>/dev/null");
  EXPECT_EQ(decoded.find("ACME"), std::string::npos);
  EXPECT_EQ(decoded.find("SECRET"), std::string::npos);
  EXPECT_NE(decoded.find("Visible text"), std::string::npos);
  EXPECT_NE(decoded.find("/OFF"), std::string::npos);  // the layer is still off
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

}  // namespace

// Text in a layer that is switched off is still in the file: it must be masked and checked.
#include <gtest/gtest.h>

#include <cstdio>

#include "leak_check.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

// A page with visible text, text in a layer that is off, and text shown only while that
// layer is off (a membership dictionary with the AllOff policy).
std::string layered_pdf() {
  const std::string content =
      "BT /F1 12 Tf 50 300 Td (Visible text) Tj ET\n"
      "/OC /oc1 BDC BT /F1 12 Tf 50 200 Td (Hidden ACME Ltd) Tj ET EMC\n"
      "/OC /md BDC BT /F1 12 Tf 50 100 Td (Policy SECRET) Tj ET EMC\n";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] "
      "/Order [5 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Resources << /Font << /F1 6 0 R >> "
      "/Properties << /oc1 5 0 R /md 7 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /OCG /Name (Layer) >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /OCMD /OCGs [5 0 R] /P /AllOn >>",
  };
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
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
  const std::string decoded = fixture::run_command(
      "qpdf --qdf --object-streams=disable " + fixture::shell_quote(r.dst) + " - 2>/dev/null");
  EXPECT_EQ(decoded.find("ACME"), std::string::npos);
  EXPECT_EQ(decoded.find("SECRET"), std::string::npos);
  EXPECT_NE(decoded.find("Visible text"), std::string::npos);
  EXPECT_NE(decoded.find("/OFF"), std::string::npos);  // the layer is still off
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

}  // namespace

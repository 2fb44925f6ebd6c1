// The check of a copy knows the labels the engine wrote and reads every other text: a term that
// is a word of the label never leaks through it, and the same word anywhere else still does.
#include <gtest/gtest.h>

#include "leak_check.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::text;

class LabelReadback : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_F(LabelReadback, TheLabelsWordsAreNoLeakOfTheCopy) {
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = text(50, 300, 12, "Confidential notes for ACME");
  b.save(dir.file("a.pdf"));
  redact::JobOptions o;
  o.strip = "0.8";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"Confidential", "dential", "CONF", "ACME"},
                                     context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Confidential", 1}, {"dential", 1},
                                                               {"ACME", 1}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  EXPECT_NE(copy.find("CONFIDENTIAL"), std::string::npos) << "the label is written";
  EXPECT_NE(copy.find("notes"), std::string::npos);
}

// A copy as the engine leaves it: the label in the strip, drawn last, and optionally more.
std::vector<std::string> check(const fixture::TempDir& dir, redact::Context& context,
                               const std::string& more) {
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = more + "q 0 g 500 0 100 400 re f Q " +
                                 "BT /F1 12 Tf 0 1 -1 0 555 150 Tm (CONFIDENTIAL) Tj ET\n";
  b.save(dir.file("copy.pdf"));
  redact::WrittenLabel label;
  label.page = 0;
  label.box = fz_make_rect(500, 0, 600, 400);  // page space, y down
  label.lines = {U"CONFIDENTIAL"};
  label.strings = {"(CONFIDENTIAL)"};
  return redact::leak_check(context.get(), dir.file("copy.pdf"), {"Confidential"}, {label});
}

TEST_F(LabelReadback, OnlyTheLabelItselfIsLeftOut) {
  const struct {
    const char* name;
    std::string more;
    bool leaks;
  } cases[] = {
      {"the label alone", "", false},
      {"the word elsewhere on the page", text(50, 300, 12, "confidential"), true},
      {"the word inside the strip besides the label", text(560, 50, 8, "CONFIDENTIAL"), true},
      {"the word in a comment of the content", "% CONFIDENTIAL\n", true},
  };
  for (const auto& c : cases) {
    const auto leaked = check(dir, context, c.more);
    EXPECT_EQ(leaked.empty(), !c.leaks) << c.name;
  }
}

}  // namespace

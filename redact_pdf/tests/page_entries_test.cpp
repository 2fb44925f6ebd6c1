// A page whose entries have the wrong type (a number for /Annots, a string for /Contents, a
// reference to a missing object, a box of three numbers): MuPDF's annotation and redaction
// code takes their types for granted. Each gives a correct copy or a clean refusal, never a
// crash nor a copy that still shows the term.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

struct EntryCase {
  const char* name;
  std::string key;    // the entry of the page replaced ("" for none)
  std::string value;  // its value, or further entries when key is ""
  // False also marks the cases that may end in a refusal: the test accepts a redact::Error for
  // these alone, and checks a copy that does come out for the term's absence, not for the
  // remaining word.
  bool keeps_text;    // the page's text other than the term still shows in the copy
};
// googletest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// Object 3 is the page, 4 its content, 5 the font, 6 a comment over the term.
std::string page_file(const EntryCase& c) {
  // A sound page to start from. A case replaces one of these entries or adds a new one: key
  // Contents with value 7 gives /Contents 7, while key Annots adds an entry the page lacks by
  // default, so object 6 is on the page only when a case refers to it.
  std::map<std::string, std::string> entries = {{"MediaBox", "[0 0 612 792]"},
                                                {"Resources", "<< /Font << /F1 5 0 R >> >>"},
                                                {"Contents", "4 0 R"}};
  std::string extra;
  // Further entries go in as raw text after the others, so several can be set at once. /Parent is
  // already written below, so the case ParentANumber yields a dictionary with /Parent twice, first
  // 2 0 R and then 7.
  if (c.key.empty())
    extra = c.value;
  else
    entries[c.key] = c.value;
  std::string page = "<< /Type /Page /Parent 2 0 R";
  for (const auto& [key, value] : entries) page += " /" + key + " " + value;
  // The position in this list is the object number, which the references in the strings and in the
  // cases rely on. A new object belongs at the end, and numbers 9 and 99 must stay unused for the
  // cases that need a missing object.
  return fixture::objects_file({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page + extra + " >>",
                                fixture::stream("", fixture::text(72, 700, 24, "Hello Keep")),
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                "<< /Subtype /Square /Rect [50 650 300 750] /Contents (Hello) >>"});
}

class PageEntries : public ::testing::TestWithParam<EntryCase> {
 protected:
  // Declared before the context, which is built from it and has to be destroyed first.
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

TEST_P(PageEntries, OfTheWrongTypeGiveACorrectCopy) {
  const EntryCase& c = GetParam();
  const std::string src = dir.file("page.pdf");
  fixture::write_file(src, page_file(c));
  redact::JobOptions options;
  options.strip = "none";
  // Worked out before the call, because after a throw there is no Result to tell where the copy
  // would have been.
  const std::string dst = redact::output_path(src, options.suffix);
  try {
    // The page draws "Hello Keep" in one string, so the redaction has to take out one word and
    // leave its neighbour. The comment annotation holds the term as well.
    const redact::Result r = redact::redact_file(src, options, {"Hello"}, context);
    EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
    std::string report;
    // The checker's output lands in report and is shown only when the check fails.
    EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
    const std::string text = fixture::pdftotext(r.dst);
    EXPECT_EQ(text.find("Hello"), std::string::npos) << text;
    // A case with unusable contents or resources may have lost all its text, so only the absence
    // of the term is required there.
    if (c.keeps_text) {
      EXPECT_NE(text.find("Keep"), std::string::npos) << text;
    }
  } catch (const redact::Error& e) {
    // A refusal has to leave nothing at the output path. Exceptions of other types are not caught
    // here, so googletest reports them as failures.
    EXPECT_FALSE(c.keeps_text) << e.what();
    EXPECT_FALSE(fs::exists(dst)) << e.what();
  }
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits; the last argument passes them on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PageEntries,
    ::testing::Values(
        EntryCase{"AnnotsANumber", "Annots", "2", true},
        EntryCase{"AnnotsAString", "Annots", "(x)", true},
        EntryCase{"AnnotsADictionary", "Annots", "<< /Subtype /Text /Rect [0 0 9 9] >>", true},
        EntryCase{"AnnotsMissing", "Annots", "99 0 R", true},
        EntryCase{"AnnotsOfEveryKind", "Annots", "[2 (x) null /N 99 0 R [1] 6 0 R 4 0 R]", true},
        EntryCase{"AnnotsListThePage", "Annots", "[3 0 R 1 0 R 6 0 R 6 0 R]", true},
        EntryCase{"AnnotationLinksOfTheWrongType", "Annots",
                  "[<< /Subtype /Text /Rect [0 0 9 9] /Popup 4 0 R /IRT 7 /Parent (x) >> "
                  "<< /Subtype /Popup /Parent 5 /Rect [0 0 1 1] >>]",
                  true},
        EntryCase{
            "AnnotationEntriesOfTheWrongType", "Annots",
            "[<< /Subtype /Square /Rect 5 >> << /Subtype /Link /Rect (x) /A 7 >> "
            "<< /Subtype /Ink /Rect [0 0 600 800] /InkList [5 [1]] >> "
            "<< /Subtype /Square /Rect [0 0 600 800] /AP << /N << /Off 4 0 R >> >> /AS /On >>]",
            true},
        EntryCase{"ContentsANumber", "Contents", "7", false},
        EntryCase{"ContentsAString", "Contents", "(BT /F1 24 Tf 72 700 Td (Hello) Tj ET)", false},
        EntryCase{"ContentsADictionary", "Contents", "<< /Length 3 >>", false},
        EntryCase{"ContentsMissing", "Contents", "99 0 R", false},
        EntryCase{"ContentsTheFont", "Contents", "5 0 R", false},
        EntryCase{"ContentsOfEveryKind", "Contents", "[4 0 R 7 null (x) 99 0 R [4 0 R]]", true},
        EntryCase{"ContentsTwice", "Contents", "[4 0 R 4 0 R]", true},
        EntryCase{"ResourcesANumber", "Resources", "7", false},
        EntryCase{"ResourcesMissing", "Resources", "99 0 R", false},
        EntryCase{"ResourcesOfTheWrongTypes", "Resources",
                  "<< /Font << /F1 5 0 R >> /XObject 7 /ExtGState << /G 3 >> /ColorSpace 5 >>",
                  true},
        EntryCase{"MediaBoxANumber", "MediaBox", "7", true},
        EntryCase{"MediaBoxEmpty", "MediaBox", "[0 0 0 0]", true},
        EntryCase{"MediaBoxOfNames", "MediaBox", "[0 0 /a /b]", true},
        EntryCase{"MediaBoxOfThreeNumbers", "MediaBox", "[0 0 612]", true},
        EntryCase{"MediaBoxMissing", "MediaBox", "99 0 R", true},
        EntryCase{"MediaBoxReversed", "MediaBox", "[612 792 0 0]", true},
        EntryCase{"OtherBoxesOfTheWrongType", "",
                  "/CropBox (x) /BleedBox 5 /TrimBox [1] /ArtBox 9 0 R", true},
        EntryCase{"RotateAName", "", "/Rotate /R", true},
        EntryCase{"RotateOdd", "", "/Rotate 45.5", true},
        EntryCase{"UserUnitAString", "", "/UserUnit (x)", true},
        EntryCase{"UserUnitZero", "", "/UserUnit 0", true},
        EntryCase{"UserUnitNegative", "", "/UserUnit -5", true},
        EntryCase{"ParentANumber", "", "/Parent 7", true},
        EntryCase{"GroupOfTheWrongType", "", "/Group << /S /Transparency /CS 7 /I (x) >>", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

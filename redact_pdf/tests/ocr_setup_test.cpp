// Which language models a stoplist needs, and what happens when their data or the page size
// rules reading out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ocr_languages.h"
#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

// Points TESSDATA_PREFIX at a folder for as long as the object lives, then brings back the earlier
// value or the unset state, so later tests find their language data again. The environment belongs
// to the whole process, not to one thread.
class DataFolder {
 public:
  explicit DataFolder(const std::string& folder) {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // the setenv below.
    if (const char* old = std::getenv("TESSDATA_PREFIX")) old_ = old;
    setenv("TESSDATA_PREFIX", folder.c_str(), 1);
  }
  ~DataFolder() {
    if (old_)
      setenv("TESSDATA_PREFIX", old_->c_str(), 1);
    else
      unsetenv("TESSDATA_PREFIX");
  }

 private:
  // Holds no value if the variable was not set, which the destructor must tell apart from a
  // variable set to an empty string.
  std::optional<std::string> old_;
};

TEST(OcrLanguages, FollowTheScriptsOfTheTerms) {
  const struct {
    std::vector<std::string> terms;
    std::string languages;
  } cases[] = {
      {{"Paulson & Associates"}, "eng"},
      {{"Крым", "ООО Ромашка"}, "rus"},
      {{"ACME", "Крым"}, "eng+rus"},
      {{"שלום"}, "heb"},
      {{"Крым", "שלום", "Lane"}, "eng+rus+heb"},
      {{"14-137"}, "eng"},  // digits are read with the Latin model
      {{"&&", "--"}, ""},   // nothing a reader could spell
      {{}, ""},
  };
  // The list has a fixed order, whatever the order of the terms: Cyrillic, Hebrew, then Latin
  // terms still give eng+rus+heb.
  for (const auto& c : cases)
    EXPECT_EQ(redact::language_list(redact::languages_for_terms(c.terms)), c.languages)
        << c.terms.size();
}

class OcrRefusal : public ::testing::Test {
 protected:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  std::string write_page(double width, double height, const std::string& extra = "") {
    fixture::PdfBuilder b;
    auto& page = b.add_page(width, height);
    page.content = fixture::text(50, 50, 12, "Plan ACME");
    page.extra = extra;
    b.save(dir.file("a.pdf"));
    return dir.file("a.pdf");
  }
};

TEST_F(OcrRefusal, MissingLanguageDataNamesThePackageAndWritesNothing) {
  const std::string src = write_page(600, 400);
  const std::string before = fixture::read_file(src);
  fs::create_directories(dir.file("tessdata"));
  // The folder exists but has no models in it. The object lives to the end of the test, so the
  // last run, with OCR off, also has to do without data.
  const DataFolder empty(dir.file("tessdata"));
  redact::JobOptions o;
  o.strip = "none";
  const struct {
    std::string term, package;
  } cases[] = {
      {"ACME", "tesseract-ocr-eng"}, {"Крым", "tesseract-ocr-rus"}, {"שלום", "tesseract-ocr-heb"}};
  for (const auto& c : cases) {
    try {
      redact::redact_file(src, o, {c.term}, context);
      ADD_FAILURE() << c.term << ": no error";
    } catch (const redact::OcrError& e) {
      EXPECT_NE(std::string(e.what()).find("install the package " + c.package), std::string::npos)
          << e.what();
    }
    // The refusal must come before the output is written, so that no partly treated copy is left
    // under the name of a finished one.
    EXPECT_FALSE(fs::exists(redact::output_path(src, o.suffix))) << c.term;
  }
  EXPECT_EQ(fixture::read_file(src), before);

  o.ocr = false;  // the text layer alone needs no data
  EXPECT_TRUE(redact::redact_file(src, o, {"ACME"}, context).ok);
}

TEST_F(OcrRefusal, APageTooLargeToReadIsRefusedClearly) {
  // 200 inches square, ten times over by /UserUnit: far more pixels than a reader can take.
  const std::string src = write_page(14400, 14400, "/UserUnit 10");
  redact::JobOptions o;
  o.strip = "none";
  try {
    // 14400 points are 200 inches, and the unit of 10 makes that 2000 inches a side. Even at 100
    // dots per inch this would be 200,000 by 200,000 pixels.
    redact::redact_file(src, o, {"ACME"}, context);
    ADD_FAILURE() << "no error";
  } catch (const redact::OcrError& e) {
    EXPECT_NE(std::string(e.what()).find("too large to read drawn text"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("turn OCR off"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(redact::output_path(src, o.suffix)));
}

}  // namespace

/*
 * Checks how the stoplist file and the inline terms of a JobOptions become one list of terms, and
 * how loading fails when they cannot be read. Most tests write a stoplist into a fresh temporary
 * folder, name it in the options and compare what load_terms returns, or the message it throws,
 * with the expected result. The default stoplist is found through the APPDATA environment
 * variable, which the whole process shares, so tests that depend on it set it through a guard
 * object before they call the loader.
 */
#include "redact_pdf/terms.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/errors.h"
#include "test_dir.h"

namespace {

using Terms = std::vector<std::string>;

// Sets APPDATA for one test and puts the old value back afterwards.
class AppdataOverride {
 public:
  // An empty optional removes the variable, while an empty string sets it to nothing. The old
  // value is copied first, since the pointer from getenv may no longer hold it after setenv or
  // unsetenv.
  explicit AppdataOverride(const std::optional<std::string>& value) {
    if (const char* old = getenv("APPDATA")) old_ = old;
    if (value) {
      setenv("APPDATA", value->c_str(), 1);
    } else {
      unsetenv("APPDATA");
    }
  }
  ~AppdataOverride() {
    // With no saved value the variable was unset before, so it is removed again and not left as an
    // empty string.
    if (old_) {
      setenv("APPDATA", old_->c_str(), 1);
    } else {
      unsetenv("APPDATA");
    }
  }

 private:
  // Stays empty when APPDATA was unset at construction, which differs from a saved empty string.
  std::optional<std::string> old_;
};

// The file name is fixed, so a second call with the same folder overwrites the first list. Bytes
// are passed as they are, which lets a case hold any line end or byte-order mark.
Terms load_from(const fixture::TempDir& dir, const std::string& bytes,
                const std::optional<std::string>& inline_terms) {
  const std::string path = dir.file("stoplist.txt");
  fixture::write_file(path, bytes);
  redact::JobOptions options;
  options.terms_file = path;
  options.terms = inline_terms;
  return redact::load_terms(options);
}

const char* const kTemplate =
    "# Inkveil stoplist - one term per line, # = comment.\n"
    "# Terms with 4 characters or less are masked as WHOLE WORDS only.\n"
    "# Add here: client names, site names, project numbers, firm names,\n"
    "# designer names, addresses - everything that identifies the project.\n"
    "# Example:\n"
    "# Some Client Ltd\n"
    "# SITE-1234\n";

// In the "example" case the file gives "ACME Ltd" and "Site #4": the comment goes and "acme ltd"
// repeats the first. Inline, "SITE #4" repeats a file term, "X1" is new and the empty pieces
// vanish, leaving three terms. Repeats are judged by lower case, not by full case folding:
// "STRASSE" equals "strasse" but not "Straße", and "ΟΔΟΣ" equals "οδος", with its final sigma, but
// not "οδοσ".
TEST(LoadTerms, StoplistBytesAndInlineTermsGiveTheTermList) {
  const struct {
    const char* name;
    std::string file;
    std::optional<std::string> inline_terms;
    Terms expected;
  } cases[] = {
      {"example",
       "ACME Ltd\n   # a comment\nacme ltd\nSite #4\n",
       "SITE #4; X1 ;;",
       {"ACME Ltd", "Site #4", "X1"}},
      {"empty file", "", std::nullopt, {}},
      {"blank and comment lines", "\n  \n\t\n# one\n   #two\n\r\n", std::nullopt, {}},
      {"the stoplist template", kTemplate, std::nullopt, {}},
      {"line feeds", "Alpha\nBeta Co\nGamma", std::nullopt, {"Alpha", "Beta Co", "Gamma"}},
      {"CR LF", "Alpha\r\nBeta Co\r\nGamma\r\n", std::nullopt, {"Alpha", "Beta Co", "Gamma"}},
      {"lone CR", "Alpha\rBeta Co\rGamma\r", std::nullopt, {"Alpha", "Beta Co", "Gamma"}},
      {"mixed line ends",
       "Alpha\r\rBeta Co\n\r\nGamma",
       std::nullopt,
       {"Alpha", "Beta Co", "Gamma"}},
      {"no other line ends",
       "A\u2028B\x0B"
       "C\fD\u0085E\n",
       std::nullopt,
       {"A\u2028B\x0B"
        "C\fD\u0085E"}},
      {"hash after the first character", "ACME #5\nA#\n", std::nullopt, {"ACME #5", "A#"}},
      {"inner whitespace and punctuation stay",
       "  Site  7, (North)\t\n",
       std::nullopt,
       {"Site  7, (North)"}},
      {"no-break and ideographic space trimmed",
       "Zeta\u00A0\nEta\u3000\n\u2003Theta",
       std::nullopt,
       {"Zeta", "Eta", "Theta"}},
      {"other whitespace trimmed",
       "\x1C\x1F\u1680Iota\u202F\u205F\u2029\n",
       std::nullopt,
       {"Iota"}},
      {"zero-width space is no whitespace", "\u200BKappa\n", std::nullopt, {"\u200BKappa"}},
      {"leading byte-order mark dropped", "\xEF\xBB\xBFLambda\n", std::nullopt, {"Lambda"}},
      {"leading byte-order mark before a comment",
       "\xEF\xBB\xBF# note\nMu\n",
       std::nullopt,
       {"Mu"}},
      {"later byte-order mark stays",
       "Nu\n\xEF\xBB\xBFXi\n",
       std::nullopt,
       {"Nu", "\xEF\xBB\xBFXi"}},
      {"first of case repeats wins in place",
       "beta\nAlpha\nBETA\nalpha\n",
       std::nullopt,
       {"beta", "Alpha"}},
      {"inline term equal to a file term dropped", "Acme\n", "ACME;acme;New", {"Acme", "New"}},
      {"sharp s and double S are two terms",
       "Straße\nSTRASSE\nstrasse\n",
       std::nullopt,
       {"Straße", "STRASSE"}},
      {"final sigma", "ΟΔΟΣ\nοδος\nοδοσ\n", std::nullopt, {"ΟΔΟΣ", "οδοσ"}},
      {"Cyrillic and Hebrew", "Москва\nМОСКВА\nחיפה\n", std::nullopt, {"Москва", "חיפה"}},
      {"inline of only separators and blanks", "", " ; ;\t;; ", {}},
      {"inline empty", "Omicron\n", "", {"Omicron"}},
      {"inline pieces trimmed, hash kept", "", " #Pi ;\u00A0Rho\u3000", {"#Pi", "Rho"}},
      {"file terms before inline terms", "Sigma\n", "Tau;Sigma", {"Sigma", "Tau"}},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    EXPECT_EQ(load_from(dir, c.file, c.inline_terms), c.expected) << c.name;
  }
}

TEST(LoadTerms, ManyAndLongTermsAreNotLimited) {
  fixture::TempDir dir;
  std::string file;
  Terms expected;
  for (int i = 0; i < 5000; ++i) {
    expected.push_back("term " + std::to_string(i));
    file += expected.back() + "\n";
  }
  // This term is written without a line feed, so the test also covers a long last line that the
  // file does not end.
  expected.push_back(std::string(100000, 'w'));
  file += expected.back();
  EXPECT_EQ(load_from(dir, file, std::nullopt), expected);
}

// An unset terms_file falls back to the stoplist under APPDATA, while one set to an empty string
// means no file at all, so only the inline term remains.
TEST(LoadTerms, TermsFileAbsentOrEmpty) {
  fixture::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Quillhaven");
  fixture::write_file((dir.path() / "Quillhaven" / "redact_stoplist.txt").string(),
                      "Legacy Term\n");
  // Declared after the folder, so APPDATA is put back before the folder it points to goes away.
  AppdataOverride appdata(dir.path().string());

  redact::JobOptions options;
  options.terms = "Inline";
  EXPECT_EQ(redact::load_terms(options), (Terms{"Legacy Term", "Inline"}));

  options.terms_file = "";
  EXPECT_EQ(redact::load_terms(options), (Terms{"Inline"}));
}

TEST(LoadTerms, NoLegacyStoplistGivesOnlyInlineTerms) {
  fixture::TempDir dir;
  // The folder is empty, so the default stoplist does not exist. That is no error here, unlike a
  // missing file that the options name.
  AppdataOverride appdata(dir.path().string());
  redact::JobOptions options;
  options.terms = "One;Two";
  EXPECT_EQ(redact::load_terms(options), (Terms{"One", "Two"}));
}

// Both calls use the same path, so a list remembered by path would give "First" again.
TEST(LoadTerms, EachCallReadsTheFileAgain) {
  fixture::TempDir dir;
  EXPECT_EQ(load_from(dir, "First\n", std::nullopt), Terms{"First"});
  EXPECT_EQ(load_from(dir, "Second\n", std::nullopt), Terms{"Second"});
}

// Each block ends the override's life before the next one starts. A slash at the end of APPDATA is
// not doubled, and an empty or unset variable gives a relative path.
TEST(LegacyStoplistPath, WorkedOutFromAppdataAtEachCall) {
  {
    AppdataOverride appdata("/home/u/AppData/Roaming");
    EXPECT_EQ(redact::legacy_stoplist_path(),
              "/home/u/AppData/Roaming/Quillhaven/redact_stoplist.txt");
  }
  {
    AppdataOverride appdata("/srv/with slash/");
    EXPECT_EQ(redact::legacy_stoplist_path(), "/srv/with slash/Quillhaven/redact_stoplist.txt");
  }
  {
    AppdataOverride appdata("");
    EXPECT_EQ(redact::legacy_stoplist_path(), "Quillhaven/redact_stoplist.txt");
  }
  {
    AppdataOverride appdata(std::nullopt);
    EXPECT_EQ(redact::legacy_stoplist_path(), "Quillhaven/redact_stoplist.txt");
  }
}

// Returns the failure's message, or fails the test when there is none.
std::string terms_failure(const redact::JobOptions& options) {
  try {
    const Terms terms = redact::load_terms(options);
    // This does not stop the test: the empty message returned below goes on to the caller's
    // checks. An exception of an unrelated type is not caught here and fails the test by itself.
    ADD_FAILURE() << "no failure, " << terms.size() << " terms";
  } catch (const redact::TermsFileError& e) {
    return e.what();
  }
  return {};
}

// A stoplist named that is not there is a mistyped name: read as empty, its names would be
// neither masked nor checked.
TEST(LoadTermsFailure, ANamedStoplistThatIsNotThereFails) {
  fixture::TempDir dir;
  redact::JobOptions options;
  options.terms_file = dir.file("missing.txt");
  // A valid inline term does not rescue the load: the failure of the file still ends it.
  options.terms = "Inline";
  EXPECT_EQ(terms_failure(options),
            "cannot read stoplist " + dir.file("missing.txt") + ": no such file");
}

TEST(LoadTermsFailure, AFolderFailsWithItsPathAndReason) {
  fixture::TempDir dir;
  redact::JobOptions options;
  options.terms_file = dir.path().string();
  options.terms = "Inline";
  const std::string message = terms_failure(options);
  EXPECT_NE(message.find(dir.path().string()), std::string::npos) << message;
  EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
}

TEST(LoadTermsFailure, InvalidUtf8AnywhereLosesTheWholeList) {
  const struct {
    const char* name;
    std::string bytes;
    const char* where;
  } cases[] = {
      {"last line", "Good One\nGood Two\nBad \xFF\n", "line 3"},
      {"first byte", "\xC3(\nGood\n", "line 1"},
      {"truncated at the end", "Good\r\n\xE2\x82", "line 2"},
      {"surrogate in a comment", "# \xED\xA0\x80\nGood\n", "line 1"},
      {"overlong", "Good\rGood\r\xC0\xAF", "line 3"},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    fixture::write_file(dir.file("stoplist.txt"), c.bytes);
    redact::JobOptions options;
    options.terms_file = dir.file("stoplist.txt");
    const std::string message = terms_failure(options);
    EXPECT_NE(message.find("UTF-8"), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find(c.where), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find(*options.terms_file), std::string::npos) << c.name << ": " << message;
  }
}

TEST(LoadTermsFailure, AFileWithoutReadAccessFails) {
  fixture::TempDir dir;
  const std::string path = dir.file("locked.txt");
  fixture::write_file(path, "Secret\n");
  chmod(path.c_str(), 0);
  // A privileged user such as root can read the file whatever its mode, so the failure could not
  // be provoked.
  if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "read access cannot be taken away here";
  redact::JobOptions options;
  options.terms_file = path;
  const std::string message = terms_failure(options);
  EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
}

TEST(LoadTermsFailure, InlineTermsThatAreNotUtf8AreRefused) {
  redact::JobOptions options;
  // The empty name keeps any stoplist file out, so the error can come only from the inline terms.
  options.terms_file = "";
  options.terms = "Caf\xE9";  // Latin-1, would never match the page text
  EXPECT_THROW(redact::load_terms(options), redact::Error);
}

}  // namespace

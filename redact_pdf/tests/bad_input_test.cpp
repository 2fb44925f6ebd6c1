// Damaged, hostile and unusual input. Every case ends in a copy or in a clear refusal, never in
// a crash, and nothing is lost: the source keeps every byte, and a refusal leaves nothing
// beside it, neither under the output name nor as a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using fixture::text;

const std::vector<std::string> kTerms = {"ACME", "Kegonsa Lane"};

// A small sheet that holds both terms and a title block line.
std::string sheet_bytes(int pages = 1) {
  fixture::PdfBuilder b;
  for (int i = 0; i < pages; ++i) {
    b.add_page(1000, 700).content = fixture::line(940, 680, 940, 20) +
                                    text(100, 600, 12, "ACME site at Kegonsa Lane") +
                                    text(950, 300, 8, "Sheet " + std::to_string(i + 1));
  }
  return b.bytes();
}

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Attempt {
  std::optional<redact::Result> result;
  std::string kind;  // of the failure
  std::string message;
};

class BadInput : public ::testing::Test {
 public:
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;

  // Redacts src and checks, whatever the outcome, that nothing was lost.
  Attempt attempt(const std::string& src, std::optional<std::string> strip = "auto",
                  bool ocr = true) {
    const bool regular = fs::is_regular_file(src);
    const std::string before = regular ? fixture::read_file(src) : "";
    const fs::path folder = fs::path(src).parent_path();
    const std::set<std::string> listed = entries(folder);
    redact::JobOptions options;
    options.strip = std::move(strip);
    options.ocr = ocr;
    const std::string dst = redact::output_path(src, options.suffix);

    Attempt a;
    try {
      a.result = redact::redact_file(src, options, kTerms, context);
    } catch (const redact::Error& e) {
      a.kind = e.kind();
      a.message = e.what();
    }
    if (regular) {
      EXPECT_EQ(fixture::read_file(src), before) << src << ": the source changed";
    }
    if (a.result) {
      std::set<std::string> expected = listed;
      expected.insert(fs::path(dst).filename().string());
      EXPECT_EQ(entries(folder), expected) << src;
      EXPECT_EQ(a.result->dst, dst);
    } else {
      EXPECT_FALSE(a.message.empty()) << src;
      EXPECT_EQ(entries(folder), listed) << src << ": a refusal left a file behind";
    }
    return a;
  }

  std::string write(const std::string& name, const std::string& bytes) {
    fixture::write_file(dir.file(name), bytes);
    return dir.file(name);
  }
};

// A copy that was written must be a valid PDF in which the terms are gone.
void expect_clean_copy(const Attempt& a) {
  ASSERT_TRUE(a.result) << a.kind << ": " << a.message;
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(a.result->dst, &report)) << report;
  EXPECT_TRUE(a.result->ok);
  const std::string copy_text = fixture::pdftotext(a.result->dst);
  EXPECT_EQ(copy_text.find("ACME"), std::string::npos);
  EXPECT_EQ(copy_text.find("Kegonsa"), std::string::npos);
}

std::string with_scrambled_xref(std::string pdf) {
  const size_t xref = pdf.rfind("\nxref\n") + 1;
  const size_t trailer = pdf.find("trailer", xref);
  // Offsets that point nowhere, and a startxref past the end of the file.
  for (size_t i = pdf.find('\n', pdf.find('\n', xref + 5) + 1); i < trailer; ++i)
    if (pdf[i] >= '0' && pdf[i] <= '9' && pdf[i + 1] != ' ') pdf[i] = '7';
  const size_t start = pdf.rfind("startxref\n") + 10;
  pdf.replace(start, pdf.find('\n', start) - start, "99999999");
  return pdf;
}

TEST_F(BadInput, FilesThatAreNoDrawingAreRefusedWithTheReason) {
  struct Row {
    const char* name;
    std::function<std::string(BadInput&)> make;
    const char* kind;
    const char* says;
  };
  const std::vector<Row> rows = {
      {"not a PDF",
       [](BadInput& t) { return t.write("notes.pdf", "Meeting notes, not a drawing.\n"); },
       "PdfError", "notes.pdf: no objects found"},
      {"empty file", [](BadInput& t) { return t.write("empty.pdf", ""); }, "PdfError",
       "empty.pdf: the file is empty"},
      {"only the header", [](BadInput& t) { return t.write("header.pdf", "%PDF-1.7\n"); },
       "PdfError", "cannot open "},
      {"a folder",
       [](BadInput& t) {
         fs::create_directory(t.dir.file("folder.pdf"));
         return t.dir.file("folder.pdf");
       },
       "PdfError", "folder.pdf: it is a folder"},
      // Read, it would wait for a writer that never comes.
      {"a pipe",
       [](BadInput& t) {
         EXPECT_EQ(mkfifo(t.dir.file("pipe.pdf").c_str(), 0600), 0);
         return t.dir.file("pipe.pdf");
       },
       "PdfError", "pipe.pdf: it is not a regular file"},
      {"zero pages", [](BadInput& t) { return t.write("none.pdf", fixture::PdfBuilder().bytes()); },
       "PdfError", "has no pages"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Attempt a = attempt(row.make(*this));
    ASSERT_FALSE(a.result);
    EXPECT_EQ(a.kind, row.kind) << a.message;
    EXPECT_NE(a.message.find(row.says), std::string::npos) << a.message;
  }
}

TEST_F(BadInput, PasswordProtectedFileIsRefusedAsNeedingAPassword) {
  if (!fixture::have_program("qpdf")) GTEST_SKIP() << "qpdf is needed to encrypt the fixture";
  const std::string plain = write("plain.pdf", sheet_bytes());
  int status = 0;
  fixture::run_command("qpdf --encrypt usersecret ownersecret 256 -- " +
                           fixture::shell_quote(plain) + " " +
                           fixture::shell_quote(dir.file("locked.pdf")),
                       &status);
  ASSERT_EQ(status, 0);
  fs::remove(plain);
  const Attempt a = attempt(dir.file("locked.pdf"));
  ASSERT_FALSE(a.result);
  EXPECT_EQ(a.kind, "PdfError");
  EXPECT_NE(a.message.find("needs a password"), std::string::npos) << a.message;
}

TEST_F(BadInput, FileEncryptedWithOnlyAnOwnerPasswordGivesACopyEveryReaderOpens) {
  if (!fixture::have_program("qpdf")) GTEST_SKIP() << "qpdf is needed to encrypt the fixture";
  const std::string plain = write("plain.pdf", sheet_bytes(2));
  int status = 0;
  fixture::run_command("qpdf --encrypt '' ownersecret 256 -- " + fixture::shell_quote(plain) + " " +
                           fixture::shell_quote(dir.file("restricted.pdf")),
                       &status);
  ASSERT_EQ(status, 0);
  fs::remove(plain);
  expect_clean_copy(attempt(dir.file("restricted.pdf")));
}

TEST_F(BadInput, TruncatedFilesAreRepairedOrRefusedNeverHalfCopied) {
  const std::string whole = sheet_bytes(3);
  const size_t xref = whole.rfind("\nxref\n") + 1;
  const std::vector<std::pair<std::string, size_t>> cuts = {{"10 bytes", 10},
                                                            {"a quarter", whole.size() / 4},
                                                            {"half", whole.size() / 2},
                                                            {"before the xref", xref},
                                                            {"inside the xref", xref + 30},
                                                            {"without %%EOF", whole.size() - 6},
                                                            {"one byte short", whole.size() - 1}};
  int copies = 0;
  for (const auto& [what, size] : cuts) {
    SCOPED_TRACE(what);
    const Attempt a = attempt(write("cut.pdf", whole.substr(0, size)));
    if (!a.result) continue;  // refused: attempt() saw that nothing was left behind
    ++copies;
    // qpdf may warn about what the repair made of lost objects, but finds no error.
    std::string report;
    fixture::qpdf_check(a.result->dst, &report);
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
    // Whatever was recovered of the sheet went through the masking like any page.
    EXPECT_EQ(fixture::pdftotext(a.result->dst).find("ACME"), std::string::npos);
    fs::remove(a.result->dst);
  }
  // Cutting off only the end of the file leaves all objects: those copies must come out.
  EXPECT_GE(copies, 3);
}

TEST_F(BadInput, BrokenCrossReferenceTableIsRepaired) {
  const Attempt a = attempt(write("xref.pdf", with_scrambled_xref(sheet_bytes(2))));
  expect_clean_copy(a);
  EXPECT_EQ(a.result->strip.find("fallback"), std::string::npos) << a.result->strip;
}

TEST_F(BadInput, AnnotationListsThatAreNoListAreLeftAloneAndThePageIsMasked) {
  // MuPDF's annotation code crashed on such a page; the marks no longer go through it. The
  // file's own Redact annotation is applied like any mark and leaves with it.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a number", "/Annots 7"},
      {"a dictionary", "/Annots << /Subtype /Redact /Rect [90 590 160 620] >>"},
      {"a list of numbers", "/Annots [1 2 3]"},
      {"a Redact annotation", "/Annots [<< /Type /Annot /Subtype /Redact /Rect [400 590 480 620] >>]"},
  };
  for (const auto& [name, annots] : cases) {
    SCOPED_TRACE(name);
    fixture::PdfBuilder b;
    fixture::Page& page = b.add_page(1000, 700);
    page.content = fixture::line(940, 680, 940, 20) + text(100, 600, 12, "ACME site") +
                   text(410, 600, 12, "Ownmark");
    page.extra = annots;
    const Attempt a = attempt(write("annots.pdf", b.bytes()));
    expect_clean_copy(a);
    const std::string copy_text = fixture::pdftotext(a.result->dst);
    EXPECT_EQ(copy_text.find("Ownmark") == std::string::npos,
              std::string(name) == "a Redact annotation")
        << copy_text;
    EXPECT_EQ(fixture::qpdf_decoded_dump(a.result->dst).find("/Redact"), std::string::npos);
  }
}

TEST_F(BadInput, PageOfTheLargestSizeIsMaskedLikeAnyOther) {
  fixture::PdfBuilder b;  // 14,400 points (200 inches) square, the largest page PDF allows
  b.add_page(14400, 14400).content = fixture::line(13500, 14000, 13500, 400, 4) +
                                     text(2000, 9000, 200, "ACME at Kegonsa Lane") +
                                     text(13600, 7000, 120, "ACME");
  // Too large to read drawn text on (refused, see the OCR cases): the text layer alone.
  const Attempt a = attempt(write("huge.pdf", b.bytes()), "auto", false);
  expect_clean_copy(a);
  EXPECT_TRUE(a.result->strip.starts_with("auto 0.93")) << a.result->strip;
}

TEST_F(BadInput, StripValuesThatAreNoFractionOfThePageAreRefusedBeforeAnythingIsWritten) {
  const std::string src = write("a.pdf", sheet_bytes());
  for (const char* mode : {"inf", "nan", "1.5", "-0.1", "", "1", "0x0.8", " ", "0.9.1"}) {
    SCOPED_TRACE(std::string("strip '") + mode + "'");
    const Attempt a = attempt(src, mode);
    ASSERT_FALSE(a.result);
    EXPECT_EQ(a.kind, "ValueError");
    EXPECT_NE(a.message.find(std::string("'") + mode + "'"), std::string::npos) << a.message;
  }
  // The exponent form is a decimal number like any other; the description keeps the text.
  const Attempt a = attempt(src, "1e-1");
  expect_clean_copy(a);
  EXPECT_EQ(a.result->strip, "fixed 1e-1");
}

TEST_F(BadInput, FileNameInCyrillicHebrewAndSpaces) {
  const std::string src = write("Чертёж שרטוט plan 01.pdf", sheet_bytes());
  const Attempt a = attempt(src);
  expect_clean_copy(a);
  EXPECT_EQ(fs::path(a.result->dst).filename().string(), "Чертёж שרטוט plan 01_CONFIDENTIAL.pdf");
}

// The odd files of the shared corpus, made by others: each is copied or refused cleanly.
std::vector<std::string> odd_files() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(INKVEIL_CORPUS_DIR) / "odd", ec))
    if (e.path().extension() == ".pdf") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class OddCorpus : public BadInput, public ::testing::WithParamInterface<std::string> {};

TEST_P(OddCorpus, CopiedOrRefusedAndNothingLost) {
  const fs::path original = fs::path(INKVEIL_CORPUS_DIR) / "odd" / GetParam();
  const std::string src = dir.file(GetParam());
  fs::copy_file(original, src);
  const Attempt a = attempt(src);
  if (GetParam() == "encrypted-user-password.pdf") {
    EXPECT_NE(a.message.find("needs a password"), std::string::npos) << a.message;
  } else if (GetParam() == "zero-pages.pdf") {
    EXPECT_NE(a.message.find("has no pages"), std::string::npos) << a.message;
  }
  if (!a.result) return;
  // Whatever faults the source had (a loop in its page tree, say), the copy has none.
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(a.result->dst, &report)) << report;
  EXPECT_EQ(a.result->ok, a.result->leaked.empty());
}

INSTANTIATE_TEST_SUITE_P(Odd, OddCorpus, ::testing::ValuesIn(odd_files()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OddCorpus);

}  // namespace

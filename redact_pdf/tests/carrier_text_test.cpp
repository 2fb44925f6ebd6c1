// How strings and stored data are read as text.
#include "carrier_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfStringText, DecodesByTheRulesOfPdf) {
  struct Row {
    const char* what;
    // Literals that hold NUL bytes pass their length, since a plain C string would end at the
    // first NUL; change the length along with the bytes. In the surrogate row D83D DE00 joins to
    // U+1F600, which is F0 9F 98 80 in UTF-8.
    std::string bytes, text;
  };
  const std::vector<Row> rows = {
      {"PDFDocEncoding", "\x96uvre \x84 Plan", "Œuvre — Plan"},
      {"PDFDocEncoding above 0xA0 as Latin-1", "Caf\xe9", "Café"},
      {"UTF-16BE", std::string("\xfe\xff\x01\x52\x00u\x00v", 8), "Œuv"},
      {"UTF-16LE", std::string("\xff\xfe\x52\x01u\x00", 6), "Œu"},
      {"UTF-16 surrogate pair", std::string("\xfe\xff\xd8\x3d\xde\x00", 6), "\xf0\x9f\x98\x80"},
      {"UTF-16 language escape",
       std::string("\xfe\xff\x00Q\x00\x1b"
                   "en\x00\x1b\x00X\x00"
                   "7",
                   14),
       "QX7"},
      {"UTF-8 after its mark", "\xef\xbb\xbf\xc5\x92uvre", "Œuvre"},
      {"bytes PDFDocEncoding leaves undefined",
       "Quill\x7f"
       "fea\x9fther",
       "Quillfeather"},
      {"UTF-8 without a mark: both readings", "M\xc3\xbcller", "MÃ¼ller\nMüller"},
      {"ASCII", "Plan 7", "Plan 7"},
  };
  // Where the two readings of an unmarked string differ, both are expected, joined by a newline;
  // plain ASCII reads the same either way and appears once.
  for (const Row& r : rows) EXPECT_EQ(redact::pdf_string_text(r.bytes), r.text) << r.what;
}

}  // namespace

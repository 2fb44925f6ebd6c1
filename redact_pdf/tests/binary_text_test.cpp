// Text inside binary data: an ICC profile's text tags, and runs of ASCII and UTF-16 characters
// in other data. Read whole for the check, overwritten in place by the scrub.
#include "binary_text.h"

#include <gtest/gtest.h>

#include "carrier_terms.h"
#include "icc_profile.h"

namespace {

using redact::binary_text_lines;
using redact::CarrierTerms;
using redact::mask_binary_text;

fixture::IccTexts sample_texts() {
  fixture::IccTexts t;
  t.description_ascii = "QX7";  // shorter than any run of characters
  t.description_unicode = "Œuvre Nord";
  t.copyright = "Copyright Quillfeather GmbH";
  t.manufacturer = "Kaiser Holding";
  return t;
}

bool holds(const std::string& data, const std::vector<std::string>& terms) {
  return CarrierTerms(terms).held_by(binary_text_lines(data));
}

TEST(BinaryText, AnIccProfileShowsEachOfItsTextsWhateverTheirLengthAndEncoding) {
  const std::string profile = fixture::icc_profile(sample_texts());
  for (const std::string term : {"QX7", "Œuvre", "Quillfeather", "Kaiser"}) {
    SCOPED_TRACE(term);
    EXPECT_TRUE(holds(profile, {term}));
  }
  EXPECT_FALSE(holds(profile, {"Nordlicht"}));
}

TEST(BinaryText, MaskingAProfileOverwritesOnlyTheTermsAndKeepsItsStructure) {
  const std::string profile = fixture::icc_profile(sample_texts());
  std::string masked = profile;
  const std::vector<std::string> terms = {"QX7", "Œuvre", "Quillfeather", "Kaiser"};
  EXPECT_TRUE(mask_binary_text(masked, CarrierTerms(terms)));
  ASSERT_EQ(masked.size(), profile.size());
  const size_t table_end = 128 + 4 + 4 * 12;
  EXPECT_EQ(masked.substr(0, table_end), profile.substr(0, table_end));  // header and tag table
  for (const auto& term : terms) EXPECT_FALSE(holds(masked, {term})) << term;
  for (const std::string kept : {"Nord", "Copyright", "GmbH", "Holding"})
    EXPECT_TRUE(holds(masked, {kept})) << kept;
  // Each tag's type stays where the tag table says it is.
  for (const std::string type : {"desc", "text", "XYZ ", "mluc"})
    EXPECT_NE(masked.find(type), std::string::npos) << type;
}

TEST(BinaryText, ATermInAProfilesStructureStaysAndIsReported) {
  std::string profile = fixture::icc_profile(sample_texts());
  const std::string before = profile;
  EXPECT_FALSE(mask_binary_text(profile, CarrierTerms({"desc"})));
  EXPECT_EQ(profile.substr(0, 180), before.substr(0, 180));
  EXPECT_TRUE(holds(profile, {"desc"}));
}

TEST(BinaryText, RunsOfTextInOtherBinaryData) {
  const std::string b = std::string("\x01\x02\x80\xff", 4);
  struct Row {
    const char* what;
    std::string data;
    bool held;
  };
  const std::vector<Row> rows = {
      {"ASCII run", b + "Notice: Quillfeather Ltd" + b, true},
      {"UTF-16BE run", b + fixture::utf16be("by Quillfeather") + b, true},
      {"UTF-16LE run", b + std::string("Q\0u\0i\0l\0l\0f\0e\0a\0t\0h\0e\0r\0", 24) + b, true},
      {"UTF-16BE at an odd offset", b + "\x03" + fixture::utf16be("Œuvre Nord") + b, true},
      {"short term as a word", b + "id QX7 end" + b, true},
      {"short term inside a longer word", b + "idQX7end" + b, false},
      {"three characters alone are no run", b + "QX7" + b, false},
      {"split by a byte that is no text", b + "Quill\x01" + "feather" + b, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string term = r.what[0] == 's' || r.what[0] == 't'           ? "QX7"
                             : r.data.find("\x01\x52") != std::string::npos ? "Œuvre"
                                                                            : "Quillfeather";
    EXPECT_EQ(holds(r.data, {term}), r.held);
    if (!r.held) continue;
    std::string masked = r.data;
    EXPECT_TRUE(mask_binary_text(masked, CarrierTerms({term})));
    EXPECT_EQ(masked.size(), r.data.size());
    EXPECT_EQ(masked.substr(0, 4), b);
    EXPECT_FALSE(holds(masked, {term}));
  }
}

TEST(BinaryText, AFontNameIsOverwrittenWithoutBreakingTheProgramsSyntax) {
  std::string font =
      "%!PS-AdobeFont-1.0: QuillfeatherSans\n/FullName (Quillfeather Sans) readonly def\n";
  EXPECT_TRUE(mask_binary_text(font, CarrierTerms({"Quillfeather"})));
  EXPECT_EQ(font,
            "%!PS-AdobeFont-1.0: xxxxxxxxxxxxSans\n/FullName (xxxxxxxxxxxx Sans) readonly def\n");
}

}  // namespace

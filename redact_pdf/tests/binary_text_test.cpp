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

// A profile of no term, with one more tag (none when the signature is empty).
std::string profile_with(const std::string& signature, const std::string& data) {
  fixture::IccTexts t;
  t.description_ascii = t.description_unicode = "sRGB";
  if (!signature.empty()) t.more_tags.push_back({signature, data});
  return fixture::icc_profile(t);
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

// Signatures and tag types are the format's vocabulary, as PDF's own names are; the device
// fields of the header are informative only, and are overwritten like any text.
TEST(BinaryText, AProfilesSignaturesAreNoTextItsDeviceFieldsAre) {
  std::string profile = profile_with("", "");
  EXPECT_FALSE(holds(profile, {"desc"}));
  EXPECT_FALSE(holds(profile, {"acsp"}));
  profile.replace(48, 8, "QX7 sRGB");  // manufacturer and model
  EXPECT_TRUE(holds(profile, {"QX7"}));
  const std::string before = profile;
  EXPECT_TRUE(mask_binary_text(profile, CarrierTerms({"QX7"})));
  EXPECT_EQ(profile.substr(48, 8), "xxx sRGB");
  EXPECT_EQ(profile.substr(0, 48), before.substr(0, 48));
  EXPECT_EQ(profile.substr(56, 200), before.substr(56, 200));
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

std::string be16(unsigned v) { return {char(v >> 8), char(v & 0xFF)}; }
std::string be32(unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// A JPEG's segments, as they stand in the file (its scan data left raw).
std::string jpeg(const std::string& comment, const std::string& scan_data) {
  return "\xff\xd8" + std::string("\xff\xee") + be16(14) +
         std::string("Adobe\0\x64\0\0\0\0\1", 12) + "\xff\xfe" +
         be16(unsigned(comment.size() + 2)) + comment + "\xff\xda" + be16(8) +
         std::string("\1\1\0\0\x3f\0", 6) + scan_data + "\xff\xd9";
}

// A JPEG whose one application segment holds this ICC profile.
std::string jpeg_with_profile(const std::string& profile) {
  const std::string payload = std::string("ICC_PROFILE\0\1\1", 14) + profile;
  return "\xff\xd8\xff\xe2" + be16(unsigned(payload.size() + 2)) + payload + "\xff\xd9";
}

std::string box(const std::string& type, const std::string& content) {
  return be32(unsigned(content.size() + 8)) + type + content;
}

// A JP2 file: a header box with an ICC profile, an XML box, and a codestream with a comment
// in its main header and the tile's coded data after it.
std::string jp2(const std::string& profile, const std::string& xml, const std::string& comment,
                const std::string& coded) {
  const std::string codestream = "\xff\x4f\xff\x64" + be16(unsigned(comment.size() + 4)) +
                                 std::string("\0\1", 2) + comment + "\xff\x90" + be16(10) +
                                 std::string(8, '\0') + coded + "\xff\xd9";
  return box("jP  ", "\r\n\x87\n") + box("ftyp", "jp2 " + be32(0) + "jp2 ") +
         box("jp2h",
             box("ihdr", std::string(14, '\0')) + box("colr", std::string("\2\0\0", 3) + profile)) +
         box("xml ", xml) + box("jp2c", codestream);
}

// A TrueType font with a name table and a glyph table.
std::string truetype(const std::string& name_table, const std::string& glyphs) {
  const unsigned first = 12 + 2 * 16;
  return be32(0x00010000) + be16(2) + std::string(6, '\0') + "glyf" + be32(0) + be32(first) +
         be32(unsigned(glyphs.size())) + "name" + be32(0) + be32(first + unsigned(glyphs.size())) +
         be32(unsigned(name_table.size())) + glyphs + name_table;
}

// A bare CFF font: names, one top dictionary, strings, and charstrings after them.
std::string cff(const std::string& name, const std::string& strings, const std::string& rest) {
  auto index = [](const std::string& item) {
    return be16(1) + "\x01\x01" + char(item.size() + 1) + item;
  };
  return std::string("\x01\x00\x04\x01", 4) + index(name) + index("\x8b") + index(strings) + rest;
}

// Each format keeps its text in known places; compressed scans, glyph programs and colour
// tables are not read, since any of their bytes can read as a short word.
TEST(BinaryText, EachFormatIsReadWhereItKeepsText) {
  const std::string noise = " QX7 ";  // a short term as binary data could spell it
  struct Row {
    const char* what;
    std::string data, term;
    bool read;
  };
  const std::vector<Row> rows = {
      {"JPEG comment", jpeg("Made for Quillfeather", "\x12\x34"), "Quillfeather", true},
      {"JPEG scan data", jpeg("none", noise), "QX7", false},
      {"JPEG segment identifier", jpeg("none", ""), "Adobe", false},
      {"JPEG trailing data", jpeg("none", "") + "by Quillfeather", "Quillfeather", true},
      {"XMP in a JPEG, a short term between tags",
       jpeg("none", "") + "<dc:title><rdf:li xml:lang=\"x-default\">QX7</rdf:li></dc:title>", "QX7",
       true},
      {"ICC colour table", profile_with("A2B0", "mft2" + std::string(4, '\0') + noise), "QX7",
       false},
      {"ICC tag of a private type",
       profile_with("priv", "zzzz" + std::string(4, '\0') + "QX7 here"), "QX7", true},
      {"ICC data after the tags", profile_with("", "") + "by Quillfeather", "Quillfeather", true},
      {"ICC profile in a JPEG", jpeg_with_profile(profile_with("", "")), "sRGB", true},
      {"JPEG 2000 ICC profile", jp2(profile_with("", ""), "", "none", ""), "sRGB", true},
      {"JPEG 2000 XML box", jp2(profile_with("", ""), "<t>Quillfeather</t>", "none", ""),
       "Quillfeather", true},
      {"JPEG 2000 comment", jp2(profile_with("", ""), "", "by Quillfeather", ""), "Quillfeather",
       true},
      {"JPEG 2000 coded data", jp2(profile_with("", ""), "", "none", noise), "QX7", false},
      {"TrueType name table", truetype(fixture::utf16be("Quillfeather Sans"), noise),
       "Quillfeather", true},
      {"TrueType glyphs", truetype(fixture::utf16be("Plain Sans"), noise), "QX7", false},
      {"Type 1 clear text", "%!PS-AdobeFont-1.0: QX7Sans\n/Notice (QX7 works) readonly def\neexec",
       "QX7", true},
      {"Type 1 encrypted part", "%!PS-AdobeFont-1.0: Plain\ncurrentfile eexec\n" + noise, "QX7",
       false},
      {"CFF names", cff("QuillfeatherSans", "Plain", ""), "Quillfeather", true},
      {"CFF strings", cff("Plain", "Copyright Quillfeather", ""), "Quillfeather", true},
      {"CFF charstrings", cff("Plain", "Plain", noise), "QX7", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(holds(r.data, {r.term}), r.read);
    if (!r.read) continue;
    std::string masked = r.data;
    EXPECT_TRUE(mask_binary_text(masked, CarrierTerms({r.term})));
    EXPECT_EQ(masked.size(), r.data.size());
    EXPECT_FALSE(holds(masked, {r.term}));
    EXPECT_EQ(masked.substr(0, 2), r.data.substr(0, 2));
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

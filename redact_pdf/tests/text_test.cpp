/*
 * Checks the text helpers as plain functions from a string to a result, with tables of inputs and
 * expected outputs where there are many cases. The rows mix ASCII, Cyrillic, Greek and characters
 * outside the basic plane, so a helper that went byte by byte or by ASCII rules would fail some of
 * them. Two units are in play: validation reports offsets in bytes, while length counts code
 * points. The tests share no state and can run in any order.
 */
#include "redact_pdf/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using redact::text::first_invalid_utf8;
using redact::text::is_valid_utf8;
using redact::text::length;
using redact::text::lower;
using redact::text::split_whitespace;
using redact::text::strip_punctuation;
using redact::text::trim;

TEST(TextLower, FullMappingWithoutFoldingOrLocale) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ACME Ltd", "acme ltd"},
      {"", ""},
      {"STRASSE", "strasse"},
      {"Straße", "straße"},  // lower-casing keeps the sharp s; folding would not
      {"ΟΔΟΣ", "οδος"},      // final sigma at the end of a word
      {"ΣΑΣ ΟΔΟΣ", "σας οδος"},
      {"İ", "i\u0307"},  // one-to-many mapping, not the Turkish dotless rule
      {"I", "i"},
      {"МОСКВА", "москва"},
      {"שלום", "שלום"},
      {"𐐀", "𐐨"},  // outside the basic plane
  };
  for (const auto& c : cases) EXPECT_EQ(lower(c.in), c.out) << c.in;
}

TEST(TextUtf8, StrictValidation) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xEF\xBB\xBFx", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xFF", false},
      {"\xC3", false},              // truncated
      {"a\xC3(", false},            // bad continuation
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},
  };
  // Half of these rows are not valid text, so a failure prints the bytes in escaped form.
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(TextUtf8, FirstInvalidOffset) {
  EXPECT_EQ(first_invalid_utf8(""), 0u);
  // With nothing invalid the result is the size in bytes: three Cyrillic letters of two bytes each
  // give 6, and the empty string gives 0.
  EXPECT_EQ(first_invalid_utf8("Жук"), 6u);
  // The offset is that of the lead byte at 2, where the broken sequence starts, not of the "(" at
  // 3 that breaks it.
  EXPECT_EQ(first_invalid_utf8("ok\xC3("), 2u);
  // A sequence cut off by the end of the text counts from its lead byte too: Ж fills bytes 0 and
  // 1, so the answer is 2.
  EXPECT_EQ(first_invalid_utf8("Ж\xE2\x82"), 2u);
}

TEST(TextTrim, ExactlyTheStoplistWhitespace) {
  const struct {
    std::string in, out;
  } cases[] = {
      {" \t ACME \r\n", "ACME"},
      {"\x1C\x1D\x1E\x1Fx\x0B\x0C", "x"},
      {"\u00A0Site 7\u3000", "Site 7"},
      {"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205Fx", "x"},
      {"inner  space", "inner  space"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero-width space is no whitespace here
      {"\uFEFFx", "\uFEFFx"},              // nor is a byte-order mark
      {"\x01x", "\x01x"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(TextStripPunctuation, TheTenCharactersAtBothEnds) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"[AB]", "AB"},   {"(AB).", "AB"},  {"{.,;:()[]}", ""},
      {"A.B", "A.B"},   {"AB!", "AB!"},   {"\"AB\"", "\"AB\""},
      {"«AB»", "«AB»"}, {"-AB-", "-AB-"}, {"(Зима)", "Зима"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_punctuation(c.in), c.out) << c.in;
}

TEST(TextSplitWhitespace, RunsOfAnyWhitespace) {
  using Pieces = std::vector<std::string_view>;
  // A run counts as one separator, also when its characters differ as in "\r\n", so no empty
  // pieces appear.
  EXPECT_EQ(split_whitespace("a b\t\tc\r\nd"), (Pieces{"a", "b", "c", "d"}));
  EXPECT_EQ(split_whitespace("  lead and trail  "), (Pieces{"lead", "and", "trail"}));
  EXPECT_EQ(split_whitespace("x\u00A0y\u3000z\u2028w"), (Pieces{"x", "y", "z", "w"}));
  EXPECT_EQ(split_whitespace(""), Pieces{});
  EXPECT_EQ(split_whitespace(" \n "), Pieces{});
  EXPECT_EQ(split_whitespace("Ωμέγα"), Pieces{"Ωμέγα"});
}

TEST(TextLength, CountsCodePoints) {
  EXPECT_EQ(length(""), 0u);
  EXPECT_EQ(length("ACME"), 4u);
  EXPECT_EQ(length("Жук7"), 4u);
  EXPECT_EQ(length("日本語"), 3u);
  // This text has five bytes and would be three UTF-16 units, so only a count of code points gives
  // 2.
  EXPECT_EQ(length("a𐐀"), 2u);
}

}  // namespace

// The version order and the reading of update documents, as tables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "inkveil/app_info.h"
#include "inkveil/update_check.h"

namespace inkveil {
namespace {

using json = nlohmann::ordered_json;

// One comparison: newer is the expected answer to whether announced comes after current. Equal
// versions are not newer.
struct OrderCase {
  const char* announced;
  const char* current;
  bool newer;
};

// Pieces are compared from the left as numbers, so "2.10" is above 2.2 because 10 is above 2, and
// "2.02" equals it. When one version runs out with all pieces equal, the longer one is newer:
// "2.2.0" beats "2.2". The long digit strings exceed 64 bits, so a built-in integer type cannot
// hold the pieces.
TEST(VersionOrder, ComparesPiecesAsWholeNumbers) {
  const OrderCase cases[] = {
      // Against the program's own version.
      {"2.3", VERSION, true},
      {"2.10", VERSION, true},
      {"3", VERSION, true},
      {"2.2.0", VERSION, true},
      {"2.2.0.0", VERSION, true},
      {"2.2.1", VERSION, true},
      {"10", VERSION, true},
      {"2.2", VERSION, false},
      {"2.02", VERSION, false},
      {"2.1.9", VERSION, false},
      {"02.1", VERSION, false},
      {"2", VERSION, false},
      {"0", VERSION, false},
      {"-3", VERSION, false},
      {"2.-3", VERSION, false},
      // Blanks around a piece and a leading sign are part of a number.
      {" 2 . 3 ", VERSION, true},
      {"+2.+3", VERSION, true},
      {"\t2.3\n", VERSION, true},
      {"\xC2\xA0"
       "2.3",
       VERSION, true},  // no-break space
      // Anything else makes a piece no number, and the version is never newer.
      {"2.3a", VERSION, false},
      {"2.3-beta", VERSION, false},
      {"v3", VERSION, false},
      {"", VERSION, false},
      {"3.", VERSION, false},
      {".3", VERSION, false},
      {"3..1", VERSION, false},
      {"3_0", VERSION, false},
      {"3 0", VERSION, false},
      {"+-3", VERSION, false},
      {"- 3", VERSION, false},
      {"3,1", VERSION, false},
      {"\xEF\xBC\x93", VERSION, false},  // a full-width digit three
      // Numbers of any size, and signs, in both places.
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"100000000000000000000", "99999999999999999999", true},
      {"99999999999999999999", "100000000000000000000", false},
      {"2.99999999999999999999999", "2.99999999999999999999998", true},
      {"-1", "-2", true},
      {"-2", "-1", false},
      {"-0", "0", false},
      {"0", "-0", false},
      {"0.0", "-0", true},
      {"1", "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(version_newer(c.announced, c.current), c.newer)
        << '"' << c.announced << "\" against \"" << c.current << '"';
  }
}

// Text passes through unchecked, even " 2.3a ", as judging it is left to the comparison. A number
// is written back from its parsed value: 2.10 becomes "2.1", and 3.0 keeps its ".0" and so stays a
// version of two pieces. Other types give no text at all.
TEST(VersionText, TextsAsTheyStandNumbersWrittenBack) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"("2.3")", "2.3"},
      {R"(" 2.3a ")", " 2.3a "},
      {"2.10", "2.1"},
      {"3.0", "3.0"},
      {"3", "3"},
      {"-4", "-4"},
      {"0.1", "0.1"},
      {"1.5E2", "150.0"},
      {"2.5e-3", "0.0025"},
      {"1e20", "100000000000000000000.0"},
      {"18446744073709551615", "18446744073709551615"},
      {"-0.0", "-0.0"},
      {"true", std::nullopt},
      {"false", std::nullopt},
      {"null", std::nullopt},
      {"[]", std::nullopt},
      {R"(["2.3"])", std::nullopt},
      {R"({"v":"2.3"})", std::nullopt},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(version_text(json::parse(value)), text) << value;
  }
}

TEST(VersionText, AbsentVersionIsZero) {
  // "0" is below the program's version, so a document without a version is never offered. A
  // version that is present but null gives no text instead.
  EXPECT_EQ(announced_version(json::parse(R"({"url":"https://x"})")), "0");
  EXPECT_EQ(announced_version(json::parse(R"({"version":null})")), std::nullopt);
}

// The body must be valid UTF-8 and one complete JSON object with nothing but white space around
// it, and its version must be newer. A fault anywhere refuses the whole document, even when the
// version itself reads well, as with the bad byte in "n".
TEST(UpdateDocument, OfferedOnlyForANewerVersionInAStrictDocument) {
  const std::pair<std::string, bool> cases[] = {
      {R"({"version":"2.3","url":"https://example.org/get"})", true},
      {R"({"version":"2.2","url":"https://example.org/get"})", false},
      {R"({"version":"2.2.0"})", true},
      {R"({"version":"2.10"})", true},
      {R"({"version":2.10})", false},  // the number 2.10 is 2.1
      {R"({"version":3.0})", true},
      {R"({"version":3})", true},
      {R"({"version":2})", false},
      {R"({"version":"2.3a"})", false},
      {R"({"version":"2.3-beta"})", false},
      {R"({"version":true})", false},
      {R"({"version":null})", false},
      {R"({"version":["3"]})", false},
      {R"({"version":{"major":3}})", false},
      {R"({"url":"https://example.org/get"})", false},
      {" \r\n{\"version\":\"3\"}\n", true},
      {R"([{"version":"3"}])", false},
      {R"("3")", false},
      {"3", false},
      {"", false},
      {R"({"version":"3")", false},
      {R"({"version":"3"} x)", false},
      {"\xEF\xBB\xBF{\"version\":\"3\"}", false},             // byte-order mark
      {"{\"version\":\"3\",\"n\":\"\xFF\"}", false},          // not UTF-8
      {"{\"version\":\"3\",\"n\":\"\xC0\xAF\"}", false},      // overlong form
      {"{\"version\":\"3\",\"n\":\"\xED\xA0\x80\"}", false},  // a surrogate
      {"{\"version\":\"3\",\"n\":\"\xD0\x96\"}", true},       // Cyrillic, fine
  };
  for (const auto& [body, offered] : cases) {
    EXPECT_EQ(newer_document(body, VERSION).has_value(), offered) << body;
  }
}

TEST(UpdateDocument, OfferCarriesTheWholeDocument) {
  const std::string body = R"({"version":"2.3","url":"https://example.org/get","notes":[1,2]})";
  const auto document = newer_document(body, VERSION);
  // Stops the test when nothing was offered, as the next line dereferences the result.
  ASSERT_TRUE(document);
  // The texts can be compared directly because ordered_json keeps the order of the keys and the
  // body is written without blanks, as dump() writes it.
  EXPECT_EQ(document->dump(), body);
}

// Only the emptiness of the value counts, not whether it could be an address. So true, -1 and
// ["x"] pass as addresses here, and the check that check_update then starts finds nothing.
TEST(UpdateAddress, EmptyValuesNameNoAddress) {
  const std::pair<const char*, bool> cases[] = {
      {"null", true},      {"false", true},       {"0", true},    {"0.0", true},
      {R"("")", true},     {"[]", true},          {"{}", true},   {"true", false},
      {"1", false},        {"-1", false},         {"0.5", false}, {R"("x")", false},
      {R"(["x"])", false}, {R"({"a":1})", false},
  };
  for (const auto& [value, empty] : cases) {
    EXPECT_EQ(no_update_address(json::parse(value)), empty) << value;
  }
}

}  // namespace
}  // namespace inkveil

// A term is found wherever a reader sees it: glyphs drawn in any order, right-to-left words
// stored either way, words bounded by any punctuation, invisible characters inside a word,
// other letter cases, text a clip hides. What is found is masked, and the copy is clean to
// poppler's reader too.
#include <gtest/gtest.h>

#include <cstdio>

#include "carrier_text.h"
#include "leak_check.h"
#include "ligature_names.h"
#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "term_match.h"
#include "test_dir.h"
#include "text_folding.h"

namespace {

using fixture::text;
using fixture::utext;

// Each glyph of /F2 is 0.6 em wide: the glyphs of `word` placed at their places, drawn from
// the last to the first.
std::string drawn_backwards(double x, double y, double size, const std::u32string& word) {
  std::string out;
  for (size_t i = word.size(); i-- > 0;) {
    std::string utf8;
    redact::append_utf8(utf8, word[i]);
    out += utext(x + 0.6 * size * double(i), y, size, utf8);
  }
  return out;
}

// A text, folded as the engine folds, holds the term in any of its forms, either way round
// (a short term as a whole word).
bool holds(const std::string& text, const std::string& term) {
  redact::MatchTerm m = redact::match_term(term);
  for (size_t i = 0, n = m.forms.size(); i < n; ++i)
    m.forms.emplace_back(m.forms[i].rbegin(), m.forms[i].rend());
  return redact::occurs(redact::fold_text(text), m);
}

bool reader_sees(const std::string& pdf, const std::string& term) {
  return holds(fixture::pdftotext(pdf), term) || holds(fixture::pdftotext_raw(pdf), term);
}

struct Case {
  const char* name;
  std::string content;
  std::string term;
  int hits;
  std::string stays;  // a word next to it that is no term and must stay readable
};

class TermReading : public ::testing::TestWithParam<Case> {};

TEST_P(TermReading, FoundMaskedAndGoneForAnotherReader) {
  const Case& c = GetParam();
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  b.add_page(600, 400).content = c.content + text(50, 60, 12, c.stays);
  b.save(dir.file("a.pdf"));
  ASSERT_TRUE(reader_sees(dir.file("a.pdf"), c.term)) << "the fixture must show the term";

  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.ocr = false;  // the text layer's own rules
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {c.term}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{c.term, c.hits}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_FALSE(reader_sees(r.dst, c.term)) << fixture::pdftotext(r.dst);
  EXPECT_FALSE(holds(fixture::pikepdf_texts(r.dst), c.term));
  EXPECT_NE(fixture::pdftotext(r.dst).find(c.stays), std::string::npos);
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

const Case kCases[] = {
    {"glyphs_drawn_last_first", drawn_backwards(50, 300, 12, U"Kegonsa"), "Kegonsa", 1, "Keep"},
    {"short_term_drawn_last_first", drawn_backwards(50, 300, 12, U"Ace"), "Ace", 1, "Keep"},
    {"hebrew_stored_in_visual_order", utext(50, 300, 12, "\u05dd\u05d5\u05dc\u05e9"), "\u05e9\u05dc\u05d5\u05dd", 1,
     "Keep"},
    {"hebrew_drawn_right_to_left",
     // logical order in the file, each glyph placed leftwards of the one before
     utext(86, 300, 12, "\u05e9") + utext(78.8, 300, 12, "\u05dc") + utext(71.6, 300, 12, "\u05d5") +
         utext(64.4, 300, 12, "\u05dd"),
     "\u05e9\u05dc\u05d5\u05dd", 1, "Keep"},
    {"zero_width_space_inside", utext(50, 300, 12, "Black\u200bwood"), "Blackwood", 1, "Keep"},
    {"zero_width_joiner_inside", utext(50, 300, 12, "Black\u200dwood"), "Blackwood", 1, "Keep"},
    {"soft_hyphen_inside", utext(50, 300, 12, "Black\u00adwood"), "Blackwood", 1, "Keep"},
    {"dotted_capital_i", utext(50, 300, 12, "\u0130STANBUL"), "Istanbul", 1, "Keep"},
    {"sharp_s_written_out", text(50, 300, 12, "STRASSE"), "Stra\u00dfe", 1, "Keep"},
    {"final_and_medial_sigma", utext(50, 300, 12, "\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2"),
     "\u03bf\u03b4\u03bf\u03c3", 2, "Keep"},
    {"full_width_letters", utext(50, 300, 12, "\uff21\uff23\uff2d\uff25"), "ACME", 1, "Keep"},
    {"decomposed_accent", utext(50, 300, 12, "Re\u0301sume\u0301"), "R\u00e9sum\u00e9", 1, "Keep"},
    // MuPDF puts a space at a kern of 0.15 em, other readers read the word whole.
    {"kerned_at_the_space_threshold", "BT /F1 12 Tf 50 300 Td [(Ac) -150 (me)] TJ ET\n", "Acme", 1,
     "Keep"},
    {"long_term_kerned_at_the_space_threshold",
     "BT /F1 12 Tf 50 300 Td [(Bramble) -150 (corp)] TJ ET\n", "Bramblecorp", 1, "Keep"},
    {"text_a_clip_hides", "q 0 0 5 5 re W n " + text(50, 300, 12, "Blackwood") + "Q\n", "Blackwood", 1,
     "Keep"},
};

INSTANTIATE_TEST_SUITE_P(Tricks, TermReading, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any character that is not a letter, digit or combining mark ends a word.
TEST(ShortTermBoundaries, PunctuationOfAnyKindBoundsAWordAndLettersDoNot) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  const char* bounded[] = {"Ace!", "\"Ace\"", "\u00abAce\u00bb", "Ace's", "Ace-Co", "Ace/Co", "Ace?",
                           "(Ace)", "Ace\u2019s"};
  const char* unbounded[] = {"Acetone", "Aces", "FACE", "Ace\u0301", "Ace1"};
  std::string content;
  double y = 380;
  for (const char* w : bounded) content += utext(50, y -= 18, 12, w);
  for (const char* w : unbounded) content += utext(300, y -= 18, 12, w);
  b.add_page(600, 600).content = content;
  b.save(dir.file("a.pdf"));

  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.ocr = false;  // the text layer's own rules
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"Ace"}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Ace", std::size(bounded)}}));
  EXPECT_TRUE(r.ok);
  const std::string copy = fixture::pdftotext(r.dst);
  for (const char* w : {"Acetone", "Aces", "FACE", "Ace1"})
    EXPECT_NE(copy.find(w), std::string::npos) << w;
  for (const char* w : {"Co"}) EXPECT_NE(copy.find(w), std::string::npos) << w;
}

// WinAnsi's code 0xAD draws a hyphen; readers decoding by code page read a soft hyphen there,
// which folding drops: "Zor-bax" is the term to them, and a pattern's match runs through it.
TEST(SoftHyphen, TheCodeThatDrawsAHyphenIsReadAsTheCheckReadsIt) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  b.add_page(600, 400).content =
      "BT /F1 12 Tf 50 300 Td (Zor\xAD"
      "bax) Tj ET BT /F1 12 Tf 50 250 Td (No. AB-12\xAD"
      "34) Tj ET\n" +
      text(50, 60, 12, "Keep");
  b.save(dir.file("a.pdf"));
  ASSERT_TRUE(holds(fixture::pikepdf_texts(dir.file("a.pdf")), "Zorbax"));
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.ocr = false;
  o.strip = "none";
  o.patterns = {"ab-\\d{4}"};
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"Zorbax"}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Zorbax", 1}, {"ab-\\d{4}", 1}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  for (const char* gone : {"Zor", "bax", "AB-12"})
    EXPECT_EQ(copy.find(gone), std::string::npos) << gone << " in " << copy;
  EXPECT_NE(copy.find("Keep"), std::string::npos) << copy;
  EXPECT_FALSE(holds(fixture::pikepdf_texts(r.dst), "Zorbax"));
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

// A name lettered as a column, one letter a line at one pitch, reads as a word to a person,
// downwards or upwards; letters at another pitch or size are no part of it.
TEST(Columns, LettersStackedAtOnePitchReadAsAWordEitherWay) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  std::string content = text(50, 60, 12, "Keep");
  const std::string down = "ZORBAX", up = "QUILL";
  for (size_t i = 0; i < down.size(); ++i)
    content += text(300, 500 - 14.0 * double(i), 12, down.substr(i, 1));
  for (size_t i = 0; i < up.size(); ++i)
    content += text(400, 300 + 14.0 * double(i), 12, up.substr(i, 1));
  content += text(300, 200, 12, "M") + text(300, 150, 12, "N");  // another pitch
  b.add_page(600, 600).content = content;
  b.save(dir.file("a.pdf"));
  redact::Library library;
  redact::Context context(library);
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("a.pdf"), {"Zorbax", "Quill", "xm"}),
            (std::vector<std::string>{"Quill", "Zorbax"}));
  redact::JobOptions o;
  o.ocr = false;
  o.strip = "none";
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"Zorbax", "Quill"}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Zorbax", 6}, {"Quill", 5}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  const std::string copy = fixture::pdftotext(r.dst);
  for (const char* gone : {"Z", "O", "R", "B", "A", "X", "Q", "U", "I", "L"})
    EXPECT_EQ(copy.find(gone), std::string::npos) << gone << " in " << copy;
  for (const char* kept : {"Keep", "M", "N"})
    EXPECT_NE(copy.find(kept), std::string::npos) << kept << " not in " << copy;
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
}

// The check reads by the same rules: a term left in a copy in any of these forms is a leak.
TEST(CheckReading, EveryTrickOfTheSearchIsALeakWhenLeftInACopy) {
  for (const Case& c : kCases) {
    fixture::TempDir dir;
    fixture::PdfBuilder b;
    b.add_page(600, 400).content = c.content;
    b.save(dir.file("copy.pdf"));
    redact::Library library;
    redact::Context context(library);
    EXPECT_EQ(redact::leak_check(context.get(), dir.file("copy.pdf"), {c.term}),
              std::vector<std::string>{c.term})
        << c.name;
  }
}

}  // namespace

namespace {

// A mark that takes part of a word leaves the rest standing as a word of its own.
TEST(ShortTermBoundaries, AWordTheStripCutsIsReadAgainAfterTheMarks) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  // "M8x25" at 12 pt in Helvetica: "M8" ends near x = 300 + 16.7, where the strip begins.
  b.add_page(600, 400).content = text(300, 200, 12, "M8x25") + text(50, 100, 12, "Keep");
  b.save(dir.file("a.pdf"));
  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.ocr = false;  // the text layer's own rules
  o.strip = "0.53";  // x = 318
  const auto r = redact::redact_file(dir.file("a.pdf"), o, {"M8"}, context);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"M8", 1}}));
  EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
  EXPECT_FALSE(holds(fixture::pdftotext(r.dst), "M8")) << fixture::pdftotext(r.dst);
}

}  // namespace

namespace {

// Bytes that are no text (glyph codes read as characters) never cut a word out of stray bytes.
TEST(ShortTermBoundaries, ControlCodesJoinWhatTheyStandBetween) {
  const struct {
    std::string text;
    bool found;
  } cases[] = {
      {"\x03"
       "12\x11",
       false},
      {"sheet 12 of 20", true},
      {"sheet\t12\r\n", true},
      {"(12)", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(redact::PageTextIndex(c.text).contains(redact::match_term("12")), c.found)
        << testing::PrintToString(c.text);
  EXPECT_FALSE(redact::PageTextIndex(std::string("\0A\0c\0e", 6)).contains(redact::match_term("Ace")));
}

}  // namespace

namespace {

TEST(GlyphNames, StandForTheLettersTheyName) {
  const struct {
    const char* name;
    std::u32string text;
  } cases[] = {
      {"f_f_i", U"ffi"},       {"A_c_m_e", U"Acme"}, {"uni0066006C", U"fl"}, {"u1F600", U"\U0001F600"},
      {"f_i.alt", U"fi"},      {"A", U"A"},          {"uni00e9", U""},       {"bogus_x", U""},
      {"T_h.liga", U"Th"},     {"", U""},
  };
  for (const auto& c : cases) EXPECT_EQ(redact::glyph_name_text(c.name), c.text) << c.name;
}

// A page that shows `shown` in /F9, the font given (object 5), and "Keep" in Helvetica; more
// objects follow from number 7.
std::string page_with_font(const std::string& shown, const std::string& font,
                           const std::vector<std::string>& more = {}) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Contents 4 0 R "
      "/Resources << /Font << /F9 5 0 R /F1 6 0 R >> >> >>",
      fixture::stream("", shown + " " + text(72, 100, 12, "Keep")),
      font,
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  };
  objects.insert(objects.end(), more.begin(), more.end());
  return fixture::objects_file(objects);
}

// A glyph named by the letters it draws: other readers read them all, and so must the engine.
TEST(GlyphNames, ALigatureNamedByItsLettersIsFoundMaskedAndGone) {
  const struct {
    const char* glyph;
    std::string drawn;  // the codes shown, \x01 standing for the glyph
    const char* term;
  } cases[] = {
      {"/f_f_i", "O\x01" "ce", "Office"},
      {"/uni0066006C", "Ba\x01our", "Baflour"},
      {"/A_c_m_e", "\x01", "Acme"},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    std::string hex;
    for (unsigned char b : c.drawn) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", b);
      hex += buf;
    }
    fixture::write_file(
        dir.file("a.pdf"),
        page_with_font("BT /F9 12 Tf 72 300 Td <" + hex + "> Tj ET",
                       std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                                   "<< /BaseEncoding /WinAnsiEncoding /Differences [1 ") +
                           c.glyph + "] >> >>"));
    ASSERT_TRUE(reader_sees(dir.file("a.pdf"), c.term)) << c.glyph;
    redact::Library library;
    redact::Context context(library);
    redact::JobOptions o;
    o.ocr = false;  // the text layer's own rules
  o.ocr = false;  // the text layer's own rules
    o.strip = "none";
    const auto r = redact::redact_file(dir.file("a.pdf"), o, {c.term}, context);
    EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{c.term, 1}})) << c.glyph;
    EXPECT_TRUE(r.ok) << c.glyph;
    EXPECT_FALSE(reader_sees(r.dst, c.term)) << c.glyph;
    EXPECT_NE(fixture::pdftotext(r.dst).find("Keep"), std::string::npos) << c.glyph;
    EXPECT_TRUE(fixture::qpdf_check(r.dst)) << c.glyph;
  }
}

// A Type 3 font naming its glyphs by digits: other readers read the digits, so the search and
// the check must, at the codes of digits and at any others.
TEST(GlyphNames, GlyphsNamedByDigitsAreReadAsTheDigits) {
  const struct {
    int first;
    std::string drawn;
  } cases[] = {{48, "(0110)"}, {1, "<01020201>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    fixture::TempDir dir;
    fixture::write_file(
        dir.file("a.pdf"),
        page_with_font(
            "BT /F9 20 Tf 50 300 Td " + c.drawn + " Tj ET",
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
            "/CharProcs << /0 7 0 R /1 7 0 R >> /Encoding << /Type /Encoding /Differences [" +
                std::to_string(c.first) + " /0 /1] >> /FirstChar " + std::to_string(c.first) +
                " /LastChar " + std::to_string(c.first + 1) +
                " /Widths [10 10] /Resources << >> >>",
            {fixture::stream("", "10 0 d0 1 1 8 8 re f")}));
    ASSERT_NE(fixture::pdftotext(dir.file("a.pdf")).find("0110"), std::string::npos);
    redact::Library library;
    redact::Context context(library);
    redact::JobOptions o;
    o.ocr = false;
    o.strip = "none";
    const auto r = redact::redact_file(dir.file("a.pdf"), o, {"0110"}, context);
    EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"0110", 1}}));
    EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
    EXPECT_EQ(fixture::pdftotext(r.dst).find("0110"), std::string::npos);
    EXPECT_NE(fixture::pdftotext(r.dst).find("Keep"), std::string::npos);
    EXPECT_TRUE(fixture::qpdf_check(r.dst));
  }
}

}  // namespace

// The engine's notices in the user's language: each shape it writes, in every language, and
// what the window does not know left as the engine said it.
#include "inkveil/notice_text.h"

#include <gtest/gtest.h>

#include <string>

#include "inkveil/texts.h"

namespace inkveil {
namespace {

class InLanguage {
 public:
  explicit InLanguage(const std::string& code) : old_(current_lang()) { set_current_lang(code); }
  ~InLanguage() { set_current_lang(old_); }

 private:
  std::string old_;
};

struct Shape {
  const char* notice;     // as the engine writes it
  const char* english;    // as the window says it in English
  const char* kept_text;  // what every language keeps of it (a page, a term, a font)
};

const Shape kShapes[] = {
    {"page 12: an image covering most of the page was removed, so the page may now be blank: it "
     "is not a finished drawing (--images pixels keeps what the marks do not cover)",
     "page 12: an image covering most of the page was removed, so the page may now be blank: it "
     "is not a finished drawing (\"Images under marks: keep uncovered parts\" keeps what the "
     "marks do not cover)",
     "12"},
    {"page 3: an image covering most of the page could not be blanked in part and was removed, "
     "so the page may now be blank: it is not a finished drawing",
     "page 3: an image covering most of the page could not be blanked in part and was removed, "
     "so the page may now be blank: it is not a finished drawing",
     "3"},
    {"page 1: the review left a hit of \"Orbis \"Ltd\"\" uncovered",
     "page 1: the review left a hit of \"Orbis \"Ltd\"\" uncovered", "Orbis \"Ltd\""},
    {"the standard font name Helvetica-Bold holds the term \"Helvetica\": viewers need it to find "
     "the typeface, which it names, not the drawing's text",
     "the standard font name Helvetica-Bold holds the term \"Helvetica\": viewers need it to find "
     "the typeface, which it names, not the drawing's text",
     "Helvetica-Bold"},
};

TEST(NoticeText, EachShapeInEveryLanguage) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.notice);
    {
      InLanguage english("en");
      EXPECT_EQ(notice_text(shape.notice), shape.english);
    }
    for (const char* code : {"ru", "he"}) {
      InLanguage other(code);
      const std::string said = notice_text(shape.notice);
      EXPECT_NE(said, shape.english) << code;
      EXPECT_NE(said.find(shape.kept_text), std::string::npos) << code << ": " << said;
      EXPECT_EQ(said.find("--images"), std::string::npos) << code;
    }
  }
}

TEST(NoticeText, UnknownNoticesStayAsTheEngineSaidThem) {
  InLanguage russian("ru");
  for (const char* notice : {"page 2: something new the window does not know",
                             "page two: the review left a hit of "
                             "\"x\" uncovered",
                             "page 4: the review left a hit of \"x\" uncovered and more", ""})
    EXPECT_EQ(notice_text(notice), notice);
  // A shape unknown still names the window's choice rather than the command line's option.
  const std::string said = notice_text("page 5: use --images pixels");
  EXPECT_EQ(said.find("--images"), std::string::npos);
}

}  // namespace
}  // namespace inkveil

// A plan first, then the copy: what a plan says, how it travels as JSON, and that the copy
// follows a plan as it was edited.
#include "redact_pdf/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/plan_json.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::text;

// Page 1 upright, page 2 turned a quarter: each with a term, a word to box by hand and a word
// for the strip to take when it is moved. Page 1 has a stamp under its term and a picture
// away from every mark.
fixture::PdfBuilder two_sheets() {
  fixture::PdfBuilder b;
  // Content is placed from the bottom left. The first picture covers x 70 to 90 and y 695 to 705,
  // so it meets the term's line at y 700; the second, at x 300 to 350 and y 100 to 150, meets no
  // text. "Zone north" starts at x 420 and "Keep" at x 250, so a strip from x 400 takes the one
  // and leaves the other.
  fixture::Page& first = b.add_page(612, 792);
  first.content = text(72, 700, 12, "ACME site plan") + text(72, 500, 12, "Harbour works") +
                  text(420, 300, 12, "Zone north") + text(250, 300, 12, "Keep") +
                  fixture::image(70, 695, 20, 10) + fixture::image(300, 100, 50, 50);
  first.with_image = true;
  b.add_page(612, 792, 90).content =
      text(72, 650, 12, "ACME detail") + text(72, 400, 12, "Harbour gate");
  return b;
}

// GoogleTest builds this fixture anew for each test, so no copy or source passes from one test to
// another. Within a test the files stay, and a loop has to clear or rewrite them itself.
class Plans : public ::testing::Test {
 protected:
  // Must stay above the context, which is built from it: members are built in this order and
  // destroyed in reverse.
  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
  const std::vector<std::string> terms{"ACME"};

  // Writes the sheets again on each call, replacing a file of that name, and returns the path.
  std::string source(const std::string& name = "a.pdf") {
    two_sheets().save(dir.file(name));
    return dir.file(name);
  }
  // With OCR off, hits come from the text layer, which is why the tests can expect FoundBy::Text.
  static redact::JobOptions options(const char* strip) {
    redact::JobOptions o;
    o.strip = strip;
    o.ocr = false;
    return o;
  }
};

// The box poppler gives a word on a page as it is shown: the space of a plan's boxes.
redact::PlanBox poppler_box(const std::string& pdf, int page, const std::string& word) {
  // Pages count from 1 here and from 0 in the vector; at() throws if the page is not there. The
  // word must match whole, and the first match wins. The box is widened by a point on each side,
  // so that it covers the word's edges yet stops short of the next word. A missing word fails the
  // test but does not stop it: the caller goes on with an empty box.
  const auto pages = fixture::pdftotext_words(pdf);
  for (const fixture::PlacedWord& w : pages.at(size_t(page - 1)))
    if (w.text == word)
      return {float(w.box.x0) - 1, float(w.box.y0) - 1, float(w.box.x1) + 1, float(w.box.y1) + 1};
  ADD_FAILURE() << word << " is not on page " << page;
  return {};
}

// Runs the two ways from one source for a strip found by the engine, no strip and a given one, and
// wants equal results and equal text from both.
TEST_F(Plans, PlanningWritesNothingAndApplyingGivesWhatRedactingAtOnceGives) {
  for (const char* strip : {"auto", "none", "0.80"}) {
    SCOPED_TRACE(strip);
    const std::string src = source();
    // The pass before left its copy at this path. Unless it goes, the check that planning writes
    // no copy would fail from the second pass on.
    std::filesystem::remove(redact::output_path(src, "_CONFIDENTIAL"));
    const std::string before = fixture::read_file(src);
    const redact::FilePlan plan = redact::plan_file(src, options(strip), terms, context);
    EXPECT_FALSE(std::filesystem::exists(redact::output_path(src, "_CONFIDENTIAL")));
    EXPECT_EQ(fixture::read_file(src), before);
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.digest, redact::file_digest(src));
    // The second page is shown turned: the plan measures it as shown.
    EXPECT_FLOAT_EQ(plan.pages[1].width, 792);
    EXPECT_FLOAT_EQ(plan.pages[1].height, 612);
    // The stamp under the term goes (from the top left: y 792 - 705 = 87); the picture stays.
    EXPECT_EQ(plan.pages[0].images, std::vector<redact::PlanBox>({{70, 87, 90, 97}}));
    EXPECT_TRUE(plan.pages[1].images.empty());
    for (const redact::PlannedPage& page : plan.pages) {
      ASSERT_EQ(page.hits.size(), 1u);
      EXPECT_EQ(page.hits[0].term, "ACME");
      EXPECT_EQ(page.hits[0].found_by, redact::FoundBy::Text);
    }

    const redact::Result applied = redact::apply_plan(plan, context);
    // Read before redact_file runs: with the same source and suffix it writes to the same path,
    // and reading later would compare the second copy with itself.
    const std::string applied_text = fixture::pdftotext(applied.dst);
    const redact::Result at_once = redact::redact_file(src, options(strip), terms, context);
    EXPECT_EQ(applied, at_once);
    EXPECT_EQ(applied_text, fixture::pdftotext(at_once.dst));
    // The strip and the hits a result reports can be worked out from the plan alone, before a copy
    // exists.
    EXPECT_EQ(applied.strip, redact::strip_summary(plan));
    EXPECT_EQ(applied.hits, redact::covered_hits(plan));
    EXPECT_TRUE(applied.ok);
  }
}

// Makes each kind of edit a reviewer can make here (a hit rejected, a word boxed, a strip drawn)
// and checks both that the edit took effect and that the words beside it stayed.
TEST_F(Plans, TheCopyFollowsTheEditedPlan) {
  const std::string src = source();
  redact::FilePlan plan = redact::plan_file(src, options("none"), terms, context);
  redact::PlannedPage& first = plan.pages[0];
  redact::PlannedPage& turned = plan.pages[1];
  first.hits[0].rejected = true;                                     // kept by the reviewer
  first.added.push_back(poppler_box(src, 1, "Harbour"));             // a name boxed by hand
  turned.added.push_back(poppler_box(src, 2, "Harbour"));            // the same on a turned page
  // Runs from x 400 to the right edge over the full height, as boxes are measured from the top
  // left. The plan was made with no strip, so this box is the page's whole strip.
  first.strip_boxes.push_back({400, 0, first.width, first.height});  // a strip drawn in review

  const redact::Result r = redact::apply_plan(plan, context);
  const std::string page1 = fixture::pdftotext(r.dst, 1), page2 = fixture::pdftotext(r.dst, 2);
  EXPECT_NE(page1.find("ACME"), std::string::npos) << page1;
  EXPECT_EQ(page1.find("Harbour"), std::string::npos) << page1;
  EXPECT_NE(page1.find("works"), std::string::npos) << page1;
  EXPECT_EQ(page1.find("Zone"), std::string::npos) << page1;
  EXPECT_NE(page1.find("Keep"), std::string::npos) << page1;
  EXPECT_EQ(page2.find("ACME"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("Harbour"), std::string::npos) << page2;
  EXPECT_NE(page2.find("gate"), std::string::npos) << page2;
  EXPECT_TRUE(fixture::qpdf_check(r.dst));

  // The term left standing is a leak, said as such, and the notice says why.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.leaked, std::vector<std::string>{"ACME"});
  // The term stands once on each page; the rejected hit on page 1 is not counted, which leaves the
  // one on page 2.
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"ACME", 1}}));
  EXPECT_EQ(r.strip, "edited");
  EXPECT_EQ(r.notices,
            std::vector<std::string>{"page 1: the review left a hit of \"ACME\" uncovered"});
}

// What went from outside the pages is what the copy lost, whatever the plan's own count says.
TEST_F(Plans, TheTextsRemovedOutsideThePagesAreCountedOnTheSource) {
  fixture::PdfBuilder b;
  b.add_page(612, 792).content = text(72, 700, 12, "ACME site plan");
  b.info = "/Author (ACME Corp) /Subject (ACME tower)";
  b.save(dir.file("info.pdf"));
  redact::FilePlan plan = redact::plan_file(dir.file("info.pdf"), options("none"), terms, context);
  // Author and Subject each hold the term. The one drawn on the page is a hit, not a carrier text,
  // so the count is 2 and not 3.
  EXPECT_EQ(plan.carrier_texts_with_terms, 2);
  plan.carrier_texts_with_terms = 7;
  const redact::Result applied = redact::apply_plan(plan, context);
  EXPECT_EQ(applied.carrier_texts_removed, 2);
  EXPECT_TRUE(applied.ok);
  EXPECT_EQ(fixture::run_command("pdfinfo " + fixture::shell_quote(applied.dst)).find("ACME"),
            std::string::npos);
}

TEST_F(Plans, APlanThatDoesNotFitItsSourceIsRefusedAndWritesNothing) {
  const std::string src = source();
  // Planned once and used for every case, so the sheets must be saved with the same bytes each
  // time: the plan holds the digest of this first file.
  const redact::FilePlan plan = redact::plan_file(src, options("auto"), terms, context);
  struct Case {
    const char* name;
    // Gets the plan to change, but may change the source instead, as the first case does through
    // its capture.
    std::function<void(redact::FilePlan&)> edit;
    const char* message;
  };
  // The source grows by one byte; the plan drops to 1 page against the file's 2; page 2 claims its
  // unturned width of 612 where it is shown 792 wide.
  const std::vector<Case> cases = {
      {"source changed",
       [&](redact::FilePlan&) { fixture::write_file(src, fixture::read_file(src) + "\n"); },
       "another version"},
      {"a page missing", [](redact::FilePlan& p) { p.pages.pop_back(); }, "the plan has 1 pages"},
      {"another page size", [](redact::FilePlan& p) { p.pages[1].width = 612; },
       "page 2 of the plan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the edit: it undoes what an earlier case did to the source, and the first
    // case's edit writes to this very file.
    two_sheets().save(src);
    redact::FilePlan edited = plan;
    c.edit(edited);
    try {
      redact::apply_plan(edited, context);
      ADD_FAILURE() << "carried out";
    } catch (const redact::PlanError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(redact::output_path(src, "_CONFIDENTIAL")));
  }
}

TEST_F(Plans, ThePlanDocumentReadsBackAsItWasWritten) {
  // JSON text is UTF-8, so this name cannot stand in the document as it is; the path must still
  // come back byte for byte.
  const std::string src = source("Plan \xff.pdf");  // a name that is not UTF-8
  redact::FilePlan plan = redact::plan_file(src, options("0.80"), terms, context);
  // These edits move fields away from what planning gave them, so that a field lost on the way
  // shows up as a difference. The box's numbers are exact in binary, and the label becomes absent
  // rather than empty.
  plan.pages[0].hits[0].rejected = true;
  plan.pages[1].added.push_back({10.25f, 20.5f, 30.125f, 40});
  plan.options.label.reset();
  plan.options.patterns = {R"(\d{3}-\d{4})"};  // a plan's patterns travel with its terms
  const std::vector<redact::FilePlan> plans{plan, plan};
  EXPECT_EQ(redact::read_plan_document(redact::plan_document_text(plans)), plans);

  const std::string path = dir.file("plan.json");
  redact::save_plan_document(path, plans);
  EXPECT_EQ(redact::load_plan_document(path), plans);
}

TEST(PlanDocument, RefusesWhatCannotBeCarriedOutSayingWhere) {
  const std::string page = R"({"page":1,"size":[612,792],"strip":{"how":"","boxes":[BOX]},)"
                           R"("hits":[{"term":"HIT","box":[1,2,3,4],"found_by":"BY"}]})";
  const std::string file = R"({"source":"a.pdf","sha256":"DIGEST","options":{"strip":"auto",)"
                           R"("suffix":"_C","label":null,"ocr":false,"images":"remove"},)"
                           R"("terms":[TERM],"pages":[PAGE]})";
  const auto document = [&](std::string box, std::string hit, std::string by, std::string term,
                            std::string digest) {
    std::string p = page, f = file;
    p.replace(p.find("BOX"), 3, box);
    p.replace(p.find("HIT"), 3, hit);
    p.replace(p.find("BY"), 2, by);
    f.replace(f.find("DIGEST"), 6, digest);
    f.replace(f.find("TERM"), 4, term);
    f.replace(f.find("PAGE"), 4, p);
    return R"({"inkveil_plan":1,"files":[)" + f + "]}";
  };
  const std::string digest(64, 'a');
  // The good document reads, its box put right way round.
  const auto good =
      redact::read_plan_document(document("[5,6,1,2]", "ACME", "ocr", "\"ACME\"", digest));
  EXPECT_EQ(good[0].pages[0].strip_boxes[0], (redact::PlanBox{1, 2, 5, 6}));
  EXPECT_EQ(good[0].pages[0].hits[0].found_by, redact::FoundBy::Ocr);

  struct Case {
    std::string text, message;
  };
  std::vector<Case> cases = {
      {"[1,2", "not a readable plan"},
      {R"({"files":[]})", "no \"inkveil_plan\""},
      {R"({"inkveil_plan":2,"files":[]})", "form 2"},
      {document("[1,2,3]", "ACME", "text", "\"ACME\"", digest), "page 1: a box is not four"},
      {document("[1,2,3,\"x\"]", "ACME", "text", "\"ACME\"", digest), "not a finite number"},
      {document("[1,2,3,1e39]", "ACME", "text", "\"ACME\"", digest), "not a finite number"},
      {document("[1,2,3,4]", "Other", "text", "\"ACME\"", digest), "not one of the plan's terms"},
      {document("[1,2,3,4]", "ACME", "eye", "\"ACME\"", digest), "found_by"},
      {document("[1,2,3,4]", " ", "text", "\" \"", digest), "a term is empty"},
      {document("[1,2,3,4]", "ACME", "text", "\"ACME\"", "abc"), "sha256"},
      {document("[1,2,3,4]", "ACME", "text", R"("ACME"],"patterns":["(")", digest),
       "the pattern '(' does not compile"},
  };
  // A suffix that leads out of the source's folder.
  for (const char* suffix : {"/../escaped", "_\\\\x", "_.."}) {
    std::string text = document("[1,2,3,4]", "ACME", "text", "\"ACME\"", digest);
    text.replace(text.find("\"_C\""), 4, std::string("\"") + suffix + "\"");
    cases.push_back({text, "choose a suffix without /"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      redact::read_plan_document(c.text);
      ADD_FAILURE() << "read";
    } catch (const redact::PlanError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace

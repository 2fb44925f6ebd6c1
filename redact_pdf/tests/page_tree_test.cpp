// Page trees that readers walk differently (loops, kids listed twice, a /Count that lies,
// kids that are no pages, attributes inherited from nodes): the copy's tree holds exactly the
// pages that were redacted, once each, and poppler and qpdf see those pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "pdf_builder.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/page_render_worker.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/worker_process.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::shell_quote;

struct TreeCase {
  const char* name;
  std::string root;                // the root /Pages node, raw
  std::vector<std::string> nodes;  // further nodes, {obj:1} on
  std::vector<int> copy_pages;     // the fixture's pages (from 1) the copy must show, in order
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

// Three pages, each with the term and a word that tells which page it is.
fixture::PdfBuilder three_pages(const TreeCase& c) {
  fixture::PdfBuilder b;
  for (int i = 1; i <= 3; ++i)
    b.add_page(600, 600).content = fixture::text(50, 500, 12, "Potato field") +
                                   fixture::text(50, 400, 12, "Keep" + std::to_string(i));
  b.pages_node = c.root;
  b.objects = c.nodes;
  return b;
}

// pdfinfo's lines with each run of spaces made one, as its column widths vary.
std::string pdfinfo(const std::string& pdf, const std::string& options) {
  std::string out;
  for (char c : fixture::run_command("pdfinfo " + options + " " + shell_quote(pdf)))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

int poppler_pages(const std::string& pdf) {
  const std::string all = fixture::pdftotext(pdf);
  return static_cast<int>(std::count(all.begin(), all.end(), '\f'));
}

// Redacts the fixture's "Potato" with no strip; the copy must be clean and pass qpdf.
class PageTreeCopy : public ::testing::Test {
 protected:
  redact::Result redact(const fixture::PdfBuilder& b) {
    const std::string src = dir.file("tree.pdf");
    b.save(src);
    redact::JobOptions options;
    options.strip = "none";
    redact::Result r = redact::redact_file(src, options, {"Potato"}, context);
    EXPECT_TRUE(r.ok) << testing::PrintToString(r.leaked);
    std::string report;
    EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
    return r;
  }

  redact::Library library;
  redact::Context context{library};
  fixture::TempDir dir;
};

class PageTree : public PageTreeCopy, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(PageTree, CopyHoldsThePagesRedactedOnceEach) {
  const TreeCase& c = GetParam();
  const redact::Result r = redact(three_pages(c));
  const int n = static_cast<int>(c.copy_pages.size());
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Potato", n}}));
  ASSERT_EQ(poppler_pages(r.dst), n);
  for (int i = 0; i < n; ++i) {
    const std::string page = fixture::pdftotext(r.dst, i + 1);
    EXPECT_EQ(page.find("Potato"), std::string::npos) << "page " << i + 1 << ": " << page;
    EXPECT_NE(page.find("field"), std::string::npos) << "page " << i + 1 << ": " << page;
    EXPECT_NE(page.find("Keep" + std::to_string(c.copy_pages[i])), std::string::npos)
        << "page " << i + 1 << ": " << page;
  }
  const std::string pages = fixture::run_command("qpdf --show-npages " + shell_quote(r.dst));
  EXPECT_EQ(pages, std::to_string(n) + "\n");
  // The preview and the review count the source's pages as its plan does.
  EXPECT_EQ(redact::render_pages_in_worker(r.src, 0, 0, {}, redact::find_worker_program()), n);
}

const std::string kThree = "{page:1} {page:2} {page:3}";

INSTANTIATE_TEST_SUITE_P(
    Shapes, PageTree,
    ::testing::Values(
        TreeCase{
            "RootListsItself", "<< /Type /Pages /Kids [{page:1} {pages}] /Count 1 >>", {}, {1}},
        TreeCase{"LoopThroughANode",
                 "<< /Type /Pages /Kids [{obj:1}] /Count 3 >>",
                 {"<< /Type /Pages /Parent {pages} /Kids [{page:1} {obj:1} {page:2} {pages} "
                  "{page:3}] /Count 3 >>"},
                 {1, 2, 3}},
        TreeCase{"PageListedTwice",
                 "<< /Type /Pages /Kids [{page:1} {page:2} {page:1} {page:3}] /Count 4 >>",
                 {},
                 {1, 2, 1, 3}},
        TreeCase{"NodeListedTwice",
                 "<< /Type /Pages /Kids [{obj:1} {obj:1} {page:3}] /Count 5 >>",
                 {"<< /Type /Pages /Parent {pages} /Kids [{page:1} {page:2}] /Count 2 >>"},
                 {1, 2, 3}},
        TreeCase{
            "CountTooLow", "<< /Type /Pages /Kids [" + kThree + "] /Count 1 >>", {}, {1, 2, 3}},
        TreeCase{
            "CountTooHigh", "<< /Type /Pages /Kids [" + kThree + "] /Count 9 >>", {}, {1, 2, 3}},
        TreeCase{
            "CountNegative", "<< /Type /Pages /Kids [" + kThree + "] /Count -2 >>", {}, {1, 2, 3}},
        TreeCase{"CountMissing", "<< /Type /Pages /Kids [" + kThree + "] >>", {}, {1, 2, 3}},
        TreeCase{"NodeCountsLie",
                 "<< /Type /Pages /Kids [{obj:1} {page:3}] /Count 2 >>",
                 {"<< /Type /Pages /Parent {pages} /Kids [{page:1} {page:2}] /Count 0 >>"},
                 {1, 2, 3}},
        TreeCase{"NodesWithoutType",
                 "<< /Kids [{obj:1}] /Count 3 >>",
                 {"<< /Parent {pages} /Kids [{page:2} {page:1} {page:3}] /Count 3 >>"},
                 {2, 1, 3}},
        TreeCase{
            "KidsThatAreNoPages",
            "<< /Type /Pages /Kids [{page:1} {font} 7 null 999 0 R (x) {page:2} {obj:1} {page:3}] "
            "/Count 9 >>",
            {fixture::stream("", fixture::text(50, 300, 12, "Potato stream"))},
            {1, 2, 3}},
        TreeCase{"UnreachedPageLeftOut",
                 "<< /Type /Pages /Kids [{page:3} {page:1}] /Count 3 >>",
                 {},
                 {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tree in which no page can be found is refused by name, whatever its /Count says.
TEST(PageTreeWithoutPages, IsRefusedAsHavingNoPages) {
  redact::Library library;
  redact::Context context{library};
  for (const std::string root :
       {"<< /Type /Pages /Kids {page:1} /Count 1 >>", "<< /Type /Pages /Kids 3 /Count 1 >>",
        "<< /Type /Pages /Kids [{font} 999 0 R] /Count 2 >>", "<< /Type /Pages /Count 1 >>",
        "<< /Type /Pages /Kids [{pages}] /Count 1 >>", "7"}) {
    fixture::TempDir dir;
    fixture::PdfBuilder b = three_pages({"", root, {}, {}});
    const std::string src = dir.file("tree.pdf");
    b.save(src);
    redact::JobOptions options;
    const std::string dst = redact::output_path(src, options.suffix);
    try {
      redact::redact_file(src, options, {"Potato"}, context);
      ADD_FAILURE() << root << ": a copy was written";
    } catch (const redact::PdfError& e) {
      EXPECT_NE(std::string(e.what()).find(src + ": the document has no pages"), std::string::npos)
          << root << ": " << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dst)) << root;
  }
}

// The copy's tree has no node left to inherit from: each page carries what it inherited,
// from its nearest node, or the page would lose its size, turn and font.
TEST_F(PageTreeCopy, InheritedAttributesArePushedDownIntoEachPage) {
  fixture::PdfBuilder b;
  for (int i = 1; i <= 3; ++i) {
    auto& p = b.add_page();
    p.inherits = true;
    p.content = fixture::text(50, 300, 12, "Potato field Keep" + std::to_string(i));
  }
  b.pages_node =
      "<< /Type /Pages /Kids [{obj:1} {page:3}] /Count 3 /MediaBox [0 0 500 400] /Rotate 90 "
      "/Resources << /Font << /F1 {font} >> >> >>";
  b.objects = {
      "<< /Type /Pages /Parent {pages} /Kids [{page:1} {page:2}] /Count 2 "
      "/MediaBox [0 0 450 350] /CropBox [10 10 410 310] /Rotate 180 >>"};
  const redact::Result r = redact(b);
  const std::string info = pdfinfo(r.dst, "-f 1 -l 3 -box");
  for (const char* expected :
       {"Page 1 size: 400 x 300 pts", "Page 1 rot: 180", "Page 2 rot: 180",
        "Page 2 MediaBox: 0.00 0.00 450.00 350.00", "Page 3 size: 500 x 400 pts", "Page 3 rot: 90"})
    EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
  for (int i = 1; i <= 3; ++i) {
    const std::string page = fixture::pdftotext(r.dst, i);
    EXPECT_EQ(page.find("Potato"), std::string::npos) << page;
    EXPECT_NE(page.find("Keep" + std::to_string(i)), std::string::npos) << page;
  }
}

// A page listed under two nodes is, in each place, the size that node gives it, and redacted
// in both.
TEST_F(PageTreeCopy, PageListedTwiceUnderDifferentNodesTakesEachNodesAttributes) {
  fixture::PdfBuilder b;
  auto& p = b.add_page();
  p.inherits = true;
  p.content = fixture::text(50, 300, 12, "Potato field");
  b.pages_node =
      "<< /Type /Pages /Kids [{obj:1} {obj:2}] /Count 2 /Resources << /Font << /F1 {font} >> >> >>";
  b.objects = {
      "<< /Type /Pages /Parent {pages} /Kids [{page:1}] /Count 1 /MediaBox [0 0 500 400] >>",
      "<< /Type /Pages /Parent {pages} /Kids [{page:1}] /Count 1 /MediaBox [0 0 300 200] >>"};
  const redact::Result r = redact(b);
  const std::string info = pdfinfo(r.dst, "-f 1 -l 2");
  EXPECT_NE(info.find("Page 1 size: 500 x 400 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page 2 size: 300 x 200 pts"), std::string::npos) << info;
  EXPECT_EQ(fixture::pdftotext(r.dst).find("Potato"), std::string::npos);
}

// Each copy of a page listed twice gets its own marks and its own annotations: a comment
// holding the term goes on both, a comment without it stays on both, with its popup.
TEST_F(PageTreeCopy, PageListedTwiceKeepsItsCommentsOnBothCopies) {
  fixture::PdfBuilder b;
  auto& p = b.add_page(600, 600);
  p.content = fixture::text(50, 500, 12, "Potato field");
  p.extra = "/Annots [{obj:1} {obj:2} {obj:3}]";
  b.objects = {
      "<< /Type /Annot /Subtype /Text /Rect [400 100 420 120] /Contents (Potato note) >>",
      "<< /Type /Annot /Subtype /Text /Rect [400 300 420 320] /Contents (Levels) /Popup {obj:3} >>",
      "<< /Type /Annot /Subtype /Popup /Rect [420 300 520 400] /Parent {obj:2} >>"};
  b.pages_node = "<< /Type /Pages /Kids [{page:1} {page:1}] /Count 2 >>";
  const redact::Result r = redact(b);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Potato", 2}}));
  // Each page lists the comment that holds no term; the term is in no string of the file.
  const auto json =
      nlohmann::json::parse(fixture::run_command("qpdf --json " + shell_quote(r.dst)));
  const auto& objects = json["qpdf"][1];
  ASSERT_EQ(json["pages"].size(), 2u);
  for (const auto& page : json["pages"]) {
    const auto& dict = objects["obj:" + page["object"].get<std::string>()]["value"];
    std::vector<std::string> listed, comments, popups;
    for (const auto& annot : dict.value("/Annots", nlohmann::json::array())) {
      listed.push_back(annot.get<std::string>());
      const auto& a = objects["obj:" + listed.back()]["value"];
      if (a.value("/Subtype", "") != "/Text") continue;
      comments.push_back(a.value("/Contents", ""));
      popups.push_back(a.value("/Popup", ""));
    }
    EXPECT_EQ(comments, std::vector<std::string>{"u:Levels"}) << dict.dump();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), popups[0]), listed.end()) << dict.dump();
  }
  EXPECT_EQ(objects.dump().find("Potato"), std::string::npos) << objects.dump();
  EXPECT_EQ(poppler_pages(r.dst), 2);
  for (int i = 1; i <= 2; ++i)
    EXPECT_NE(fixture::pdftotext(r.dst, i).find("field"), std::string::npos);
}

// A long set of sheets gets a tree of small nodes, since MuPDF finds each page by walking the
// kids of the nodes above it; every reader still sees the pages in their order.
TEST_F(PageTreeCopy, ManyPagesGoUnderNodesOfFewKidsInTheirOrder) {
  constexpr int kPages = 100;
  fixture::PdfBuilder b;
  for (int i = 1; i <= kPages; ++i)
    b.add_page(300, 300).content = fixture::text(20, 200, 12, "Potato Keep" + std::to_string(i));
  const redact::Result r = redact(b);
  EXPECT_EQ(r.hits, (std::vector<std::pair<std::string, int>>{{"Potato", kPages}}));
  const auto json =
      nlohmann::json::parse(fixture::run_command("qpdf --json " + shell_quote(r.dst)));
  const auto& objects = json["qpdf"][1];
  ASSERT_EQ(json["pages"].size(), static_cast<size_t>(kPages));
  for (const auto& [key, object] : objects.items()) {
    const auto& value = object.contains("value") ? object["value"] : object;
    if (value.is_object() && value.value("/Type", "") == "/Pages") {
      EXPECT_LE(value["/Kids"].size(), 32u) << key;
    }
  }
  for (int i : {1, 33, 64, kPages}) {
    const std::string page = fixture::pdftotext(r.dst, i);
    EXPECT_NE(page.find("Keep" + std::to_string(i) + "\n"), std::string::npos) << i << ": " << page;
    EXPECT_EQ(page.find("Potato"), std::string::npos) << page;
  }
}

// Objects alike are written once, as before a save compared them pair by pair.
TEST_F(PageTreeCopy, IdenticalObjectsAreWrittenOnce) {
  fixture::PdfBuilder b;
  for (int i = 1; i <= 2; ++i) {
    auto& page = b.add_page(300, 300);
    page.content = fixture::text(20, 200, 12, "Potato") + "/GS1 gs";
    page.resources_extra = "/ExtGState << /GS1 {obj:" + std::to_string(i) + "} >>";
  }
  b.objects = {"<< /Type /ExtGState /CA 0.5 /LW 3 >>", "<< /Type /ExtGState /CA 0.5 /LW 3 >>"};
  const redact::Result r = redact(b);
  const auto json =
      nlohmann::json::parse(fixture::run_command("qpdf --json " + shell_quote(r.dst)));
  int states = 0;
  for (const auto& [key, object] : json["qpdf"][1].items()) {
    const auto& value = object.contains("value") ? object["value"] : object;
    if (value.is_object() && value.value("/Type", "") == "/ExtGState") ++states;
  }
  EXPECT_EQ(states, 1);
  EXPECT_EQ(json["pages"].size(), 2u);
}

}  // namespace

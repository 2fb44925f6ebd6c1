// The reviewer's changes to a file's plan.
#include "inkveil/plan_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace inkveil {
namespace {

redact::FilePlan two_page_plan() {
  redact::FilePlan plan;
  redact::PlannedPage portrait;
  portrait.width = 600;
  portrait.height = 800;
  portrait.strip = "fixed 0.90";
  portrait.strip_boxes = {{540, 0, 600, 800}};
  redact::PlannedPage landscape;
  landscape.width = 800;
  landscape.height = 600;
  landscape.strip = "block 0.8 0.8 1 1";
  // A box in the other corner first: the edge moved must be that of the box where the edited
  // one lies, not the first one.
  landscape.strip_boxes = {{0, 0, 100, 60}, {720, 0, 800, 600}};
  redact::PlannedPage bare;
  bare.width = 600;
  bare.height = 800;
  plan.pages = {portrait, landscape, bare};
  return plan;
}

TEST(PlanEdits, MoveStripEdge) {
  struct Case {
    const char* name;
    int page;
    int box;
    BoxEdge edge;
    float value;
    bool every_page;
    // Page 1's x0, page 2's box 1 x0 and y1.
    double expected[3];
  };
  const Case cases[] = {
      {"this page only", 0, 0, BoxEdge::left, 480, false, {480, 720, 600}},
      {"every page, by the same fraction of each width",
       0,
       0,
       BoxEdge::left,
       480,
       true,
       {480, 640, 600}},
      {"kept on the page", 0, 0, BoxEdge::left, -50, false, {0, 720, 600}},
      {"kept short of the opposite edge", 0, 0, BoxEdge::left, 700, true, {598, 797.333, 600}},
      {"a lower edge, from the second page", 1, 1, BoxEdge::bottom, 450, false, {540, 720, 450}},
      {"a box past the last changes nothing", 1, 2, BoxEdge::left, 10, true, {540, 720, 600}},
      {"a page past the last changes nothing", 5, 0, BoxEdge::left, 10, true, {540, 720, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    redact::FilePlan plan = two_page_plan();
    const redact::FilePlan before = plan;
    move_strip_edge(plan, c.page, c.box, c.edge, c.value, c.every_page);
    EXPECT_NEAR(plan.pages[0].strip_boxes[0].x0, c.expected[0], 0.01);
    EXPECT_NEAR(plan.pages[1].strip_boxes[1].x0, c.expected[1], 0.01);
    EXPECT_NEAR(plan.pages[1].strip_boxes[1].y1, c.expected[2], 0.01);
    // The other corner's box and the page without a strip are never touched.
    EXPECT_EQ(plan.pages[1].strip_boxes[0], before.pages[1].strip_boxes[0]);
    EXPECT_EQ(plan.pages[2], before.pages[2]);
    for (std::size_t i = 0; i < 2; ++i) {
      const bool changed = plan.pages[i].strip_boxes != before.pages[i].strip_boxes;
      EXPECT_EQ(plan.pages[i].strip == "edited", changed) << "page " << i;
    }
  }
}

}  // namespace
}  // namespace inkveil

/*
 * Reads the hand-made truth file into PageTruth records: the reader parses the JSON and takes each
 * entry's fields, and boxes_of checks each box as it converts it, throwing at the first bad one.
 */
#include "title_block_truth.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fixture {

std::string title_block_truth_path() { return INKVEIL_TITLE_BLOCK_TRUTH; }

namespace {

std::vector<FractionBox> boxes_of(const nlohmann::json& list) {
  std::vector<FractionBox> boxes;
  for (const auto& b : list) {
    if (!b.is_array() || b.size() != 4) throw std::runtime_error("a box is not [x0, y0, x1, y1]");
    const FractionBox box{b[0].get<double>(), b[1].get<double>(), b[2].get<double>(),
                          b[3].get<double>()};
    // Touching the page's edges is allowed, so [0, 0, 1, 1] passes, while [0.5, 0.2, 0.5, 0.4] has
    // no width and throws.
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > 1 || box.y1 > 1 || box.x1 <= box.x0 ||
        box.y1 <= box.y0)
      throw std::runtime_error("a box lies outside the page or is empty");
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace

std::vector<PageTruth> read_title_block_truth(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<PageTruth> pages;
  try {
    for (const auto& entry : nlohmann::json::parse(in)) {
      PageTruth t;
      t.file = entry.at("file").get<std::string>();
      t.page = entry.at("page").get<int>();
      t.title_block = boxes_of(entry.at("title_block"));
      t.identity_boxes = boxes_of(entry.at("identity_boxes"));
      t.note = entry.value("note", "");
      pages.push_back(std::move(t));
    }
  } catch (const nlohmann::json::exception& e) {
    // Turns the library's errors, such as at() finding no key, into the promised
    // std::runtime_error, with the path in front.
    throw std::runtime_error(path + ": " + e.what());
  }
  return pages;
}

}  // namespace fixture

#pragma once
// Where the corpus's title blocks and identity boxes are, outlined by hand from renders
// (redact_pdf/tests/data/corpus_title_blocks.json, described beside it).
#include <string>
#include <vector>

#include "strip_scoring.h"

namespace fixture {

struct PageTruth {
  std::string file;                         // relative to the corpus folder, "drawings/NAME.pdf"
  int page = 0;                             // from 1
  std::vector<FractionBox> title_block;     // empty: the page has none
  std::vector<FractionBox> identity_boxes;  // further boxes that name the firm, people, project
  std::string note;
};

// The truth file kept with the tests.
std::string title_block_truth_path();

// Reads a truth file. Throws std::runtime_error when it is missing or malformed.
std::vector<PageTruth> read_title_block_truth(const std::string& path);

}  // namespace fixture

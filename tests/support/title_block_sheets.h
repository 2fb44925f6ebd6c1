#pragma once
// Drawing sheets with their title blocks where real drawings put them (a corner of the frame, a
// band along the bottom or the right edge, stepped), the identity boxes beside them, and the
// traps around them: a long wall or a column of components near the right edge, a parts list
// stacked on the block. Each tells which rectangles a title-block strip must cover.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

#include "second_reader.h"

namespace fixture {

// A rectangle in fractions of the page as displayed (after /Rotate, within the crop box), from
// its top-left corner.
struct PageFraction {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ExpectedCover {
  PageFraction area;
  std::string what;       // "title block", "revision table", "firm box", ...
  bool identity = false;  // an identity box besides the title block
  bool ruled = true;      // drawn with its outline; else lettering alone
};

struct TitleBlockSheet {
  std::string name;
  std::string pdf;               // the file's bytes, one page
  double width = 0, height = 0;  // the page as displayed, points
  // The displayed page within the displayed media box, in points from its top-left corner: the
  // space of pdftotext_words.
  Box shown;
  PageFraction frame;  // the drawing frame's thick outline
  // What a strip must cover, exactly; empty for a sheet without a title block.
  std::vector<ExpectedCover> cover;
  // Entries of the title block and identity boxes written as real text (none when the sheet
  // letters them as outlines or is a scan).
  std::vector<std::string> block_words;
  // The upright sheet this one displays the same as (turned, cropped), or empty.
  std::string same_picture_as;
};

// The names of every sheet, upright ones before their variants.
std::vector<std::string> title_block_sheet_names();
// Those that letter their blocks as real text, and those that turn or crop an upright sheet.
std::vector<std::string> lettered_title_block_sheet_names();
std::vector<std::string> turned_or_cropped_sheet_names();
TitleBlockSheet title_block_sheet(fz_context* ctx, const std::string& name);

}  // namespace fixture

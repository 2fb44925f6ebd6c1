#pragma once
// Drawing sheets made up for the benchmark and the tests: A1 landscape, dense line art and text in the
// drawing area, a title block of boxes along the right edge, a few images. Deterministic.
#include <mupdf/fitz.h>

#include <string>

namespace fixture {

struct SheetDensity {
  int segments;  // straight line segments per page, title block included
  int words;     // words per page, title block included
  int images;    // image placements per page; the first one lies in the title block
};

inline constexpr SheetDensity kHeavySheet{200000, 20000, 4};
inline constexpr SheetDensity kSetSheet{20000, 2000, 2};

// Writes `pages` sheets to path, streams deflated as a CAD program would write them.
void write_sheets(fz_context* ctx, const std::string& path, int pages, SheetDensity density);

}  // namespace fixture
